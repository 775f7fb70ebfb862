# ZENDRAVEL_SANITIZE: the sanitizers every target is built with (e.g. "address,undefined" or "thread").
set(ZENDRAVEL_SANITIZE "" CACHE STRING "Sanitizers to build everything with, as -fsanitize= takes them; empty for none")

if(ZENDRAVEL_SANITIZE)
  # Any report ends the run: UBSan's checks end the process instead of printing and going on,
  # and the others stop at their first report with the options that scripts/sanitize.sh sets.
  add_compile_options(-fsanitize=${ZENDRAVEL_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ZENDRAVEL_SANITIZE})
endif()
