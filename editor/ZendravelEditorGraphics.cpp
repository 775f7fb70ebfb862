// The two editor callbacks that the plug-in installs: one makes the graphics context, one lays it out.
#include "ZendravelEditorGraphics.h"

#include "IGraphicsLinux.h"
#include "ZendravelLayout.h"
#include "zendravel.h"

#include <memory>

iplug::IGraphics* MakeEditorGraphics(zendravel* plug)
{
  auto graphics = std::make_unique<iplug::IGraphicsLinux>(*plug, kEditorWidth, kEditorHeight, kEditorFps, 1.f);
  graphics->AssignModuleInstance(iplug::sModuleInstance);
  return graphics.release();
}

void LayoutLambda::operator()(iplug::IGraphics* graphics) const
{
  LayoutEditor(mPlug, graphics);
}
