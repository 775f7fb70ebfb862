// The module's exports, entry, factory and descriptor, as a host reaches them.
#include "ClapTestHost.h"

#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>

using namespace clap_test;

TEST(ClapEntry, ExportsOnlyTheEntryAndTheFactory)
{
  // `nm -D --defined-only` lists only the dynamic symbols the module itself defines, so any
  // exported helper beyond the two expected names makes the set comparison below fail.
  const std::string command = std::string("nm -D --defined-only ") + ModulePath();
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe))
  {
    // The buffers are one byte larger than the `%7s` and `%479s` widths, leaving room for the
    // terminator. A line that yields fewer than two fields is skipped.
    char type[8], name[480];
    // Lines read "<address> <type> <name>".
    if (std::sscanf(line, "%*s %7s %479s", type, name) == 2)
      names.insert(name);
  }
  // A non-zero status means `nm` failed, so an empty or partial name set is rejected here before
  // it is compared.
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(names, (std::set<std::string>{"clap_entry", "clap_factory"}));

  void* module = dlopen(ModulePath(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr);
  // Each looked-up symbol must be the very object that `Entry()` and `Factory()` return, so a host
  // loading the module by name reaches the same entry and factory as these tests.
  EXPECT_EQ(dlsym(module, "clap_entry"), &Entry());
  ModuleInit init;
  EXPECT_EQ(dlsym(module, "clap_factory"), &Factory());
  dlclose(module);
}

TEST(ClapEntry, DeclaresVersion1_2_10)
{
  EXPECT_EQ(Entry().clap_version.major, 1u);
  EXPECT_EQ(Entry().clap_version.minor, 2u);
  EXPECT_EQ(Entry().clap_version.revision, 10u);
}

TEST(ClapEntry, FactoryIdMustMatchExactly)
{
  ModuleInit init;
  EXPECT_NE(Entry().get_factory("clap.plugin-factory"), nullptr);
  // Each id is off by one character, a trailing space, letter case or emptiness, so a null result
  // for each shows the match is exact and case-sensitive.
  for (const char* id : {"clap.plugin-factor", "clap.plugin-factory2", "clap.plugin-factory ", "CLAP.plugin-factory",
                         "", "clap.preset-discovery-factory/2"})
    EXPECT_EQ(Entry().get_factory(id), nullptr) << id;
  // A null id gives null rather than being dereferenced.
  EXPECT_EQ(Entry().get_factory(nullptr), nullptr);
}

TEST(ClapEntry, DescriptorContent)
{
  ModuleInit init;
  const clap_plugin_descriptor* d = Factory().get_plugin_descriptor(&Factory(), 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->clap_version.major, 1u);
  EXPECT_EQ(d->clap_version.minor, 2u);
  EXPECT_EQ(d->clap_version.revision, 10u);
  EXPECT_STREQ(d->id, "com.holmwetter.zendravel");
  EXPECT_STREQ(d->name, "zendravel");
  EXPECT_STREQ(d->vendor, "holmwetter");
  EXPECT_STREQ(d->version, "0.1.0");
  EXPECT_STREQ(d->description, "Tape-rate EQ with linked parametric bells and FFT analyzer");
  // The site the VST3 factory names too, on the domain reserved for examples.
  EXPECT_STREQ(d->url, "https://holmwetter.example/zendravel");
  EXPECT_STREQ(d->manual_url, d->url);
  EXPECT_STREQ(d->support_url, "https://holmwetter.example/zendravel/issues");
  ASSERT_NE(d->features, nullptr);
  EXPECT_STREQ(d->features[0], "audio-effect");
  EXPECT_STREQ(d->features[1], "equalizer");
  EXPECT_EQ(d->features[2], nullptr);
}

// init and deinit are counted: the first init builds the descriptor, the deinit that ends the
// last outstanding init frees it, a deinit without an outstanding init does nothing.
TEST(ClapEntry, InitAndDeinitAreCounted)
{
  // The lambda asks again on every call, so the pointer can be compared across init and deinit
  // calls.
  const auto descriptor = [] { return Factory().get_plugin_descriptor(&Factory(), 0); };
  const auto factory = static_cast<const clap_plugin_factory*>(Entry().get_factory(CLAP_PLUGIN_FACTORY_ID));
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->get_plugin_count(factory), 1u);
  // Before any init the count is already 1 while the descriptor is null: the count does not depend
  // on init, only the descriptor does.
  EXPECT_EQ(descriptor(), nullptr);

  Entry().deinit(); // nothing outstanding: nothing happens, and the count does not go below zero
  ASSERT_TRUE(Entry().init(ModulePath()));
  const clap_plugin_descriptor* first = descriptor();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
  // An index far past the single plug-in gives null, the same as index 1.
  EXPECT_EQ(factory->get_plugin_descriptor(factory, UINT32_MAX), nullptr);

  ASSERT_TRUE(Entry().init(nullptr)); // the path is not used
  EXPECT_EQ(descriptor(), first) << "a second init keeps the one descriptor";
  EXPECT_STREQ(descriptor()->id, "com.holmwetter.zendravel");
  EXPECT_EQ(factory->get_plugin_count(factory), 1u);

  Entry().deinit();
  EXPECT_EQ(descriptor(), first) << "one init is still outstanding";
  Entry().deinit();
  EXPECT_EQ(descriptor(), nullptr);
  // With the descriptor freed, the factory still reports one plug-in.
  EXPECT_EQ(factory->get_plugin_count(factory), 1u);
  // The count is already zero here, so this is the extra deinit whose effect the next init checks.
  Entry().deinit();
  EXPECT_EQ(descriptor(), nullptr);

  ASSERT_TRUE(Entry().init(ModulePath()));
  EXPECT_NE(descriptor(), nullptr) << "a deinit too many did not leave a debt";
  Entry().deinit();
  EXPECT_EQ(descriptor(), nullptr);
}

TEST(ClapEntry, CreateMatchesThePluginIdExactly)
{
  TestHost host;
  EXPECT_EQ(Factory().create_plugin(&Factory(), host.Host(), kPluginId), nullptr) << "no descriptor before init";

  ModuleInit init;
  for (const char* id : {"com.holmwetter.zendrave", "com.holmwetter.zendravel2", "COM.holmwetter.zendravel", ""})
    EXPECT_EQ(Factory().create_plugin(&Factory(), host.Host(), id), nullptr) << id;
  EXPECT_EQ(Factory().create_plugin(&Factory(), host.Host(), nullptr), nullptr);

  const clap_plugin* plugin = Factory().create_plugin(&Factory(), host.Host(), kPluginId);
  ASSERT_NE(plugin, nullptr);
  // The plug-in holds the same descriptor pointer that the factory hands out at index 0.
  EXPECT_EQ(plugin->desc, Factory().get_plugin_descriptor(&Factory(), 0));
  EXPECT_NE(plugin->plugin_data, nullptr);
  plugin->destroy(plugin);
}

TEST(ClapEntry, DescriptorOutlivesThePluginsMadeFromIt)
{
  TestHost host;
  // No `ModuleInit` guards this init, so the deinit below drops the count to zero while the
  // plug-in is still alive.
  Entry().init(ModulePath());
  const clap_plugin* plugin = Factory().create_plugin(&Factory(), host.Host(), kPluginId);
  ASSERT_NE(plugin, nullptr);
  ASSERT_TRUE(plugin->init(plugin));
  Entry().deinit();
  EXPECT_EQ(Factory().get_plugin_descriptor(&Factory(), 0), nullptr);

  // The module let go of it, the plug-in did not.
  EXPECT_STREQ(plugin->desc->id, "com.holmwetter.zendravel");
  EXPECT_STREQ(plugin->desc->features[1], "equalizer");

  // A new init builds a new descriptor for new plug-ins; the old one stays with the old plug-in.
  Entry().init(ModulePath());
  // This plug-in is made from the descriptor that the second init built.
  const clap_plugin* second = Factory().create_plugin(&Factory(), host.Host(), kPluginId);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->desc->name, "zendravel");
  // The first plug-in still reads its own descriptor after the module has made a new one.
  EXPECT_STREQ(plugin->desc->name, "zendravel");
  plugin->destroy(plugin);
  second->destroy(second);
  // This balances the second init, so the module ends the test with nothing outstanding.
  Entry().deinit();
}

TEST(ClapEntry, ConcurrentCreationGivesEveryThreadItsOwnPlugin)
{
  ModuleInit init;
  TestHost host;
  constexpr int kThreads = 8;
  constexpr int kRounds = 4;
  // The array starts all null, so a slot that no thread filled fails the assertion below.
  const clap_plugin* made[kThreads][kRounds] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r)
        made[t][r] = Factory().create_plugin(&Factory(), host.Host(), kPluginId);
    });
  for (auto& thread : threads)
    thread.join();

  std::set<const void*> objects;
  for (auto& row : made)
    for (const clap_plugin* plugin : row)
    {
      ASSERT_NE(plugin, nullptr);
      objects.insert(plugin->plugin_data);
      // Init runs on the main thread after every join, checking each object the threads made.
      EXPECT_TRUE(plugin->init(plugin));
    }
  // 8 threads times 4 rounds is 32 creations, so 32 distinct `plugin_data` pointers prove no two
  // calls returned the same object.
  EXPECT_EQ(objects.size(), size_t(kThreads * kRounds));
  for (auto& row : made)
    for (const clap_plugin* plugin : row)
      plugin->destroy(plugin);
}
