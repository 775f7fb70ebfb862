// A second X client beside the host and the editor, used from a thread of its own: input that
// arrives while the editor is busy, and a hold on the server that makes the editor's requests wait.
#pragma once

typedef struct _XDisplay Display;

namespace test_support {

class OtherXClient
{
public:
  // Connects to the server that DISPLAY names.
  OtherXClient();
  ~OtherXClient();
  OtherXClient(const OtherXClient&) = delete;
  OtherXClient& operator=(const OtherXClient&) = delete;

  bool Connected() const { return mDisplay != nullptr; }
  // Through XTest, each returning once the server has handled it: moves the pointer to the screen
  // point, and moves it there and presses and releases the first button.
  void MovePointer(int x, int y);
  void Click(int x, int y);
  // While held, the server handles this client's requests alone: every other client waits.
  void HoldServer();
  void ReleaseServer();

private:
  Display* mDisplay;
};

} // namespace test_support
