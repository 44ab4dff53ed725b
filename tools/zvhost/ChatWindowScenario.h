// The chat window's profile, prompt bars and side bar in the chat scenario: the panel
// logic makes their logics, the host builds the areas into one window (with the tool bar
// built before), the window is printed and drawn as a person sees it, and the user
// clicks the microblog flag.
#pragma once

#include <string>

#include "com/Com.h"
#include "ejbase/ChatFrameLogic.h"
#include "host/HostWorld.h"
#include "host/fakes/EjbaseFakes.h"
#include "lw/LW.h"

namespace zvhost {

// What the scenario's script says of the window's peer and user.
struct ChatWindowScript {
  DWORD peer = 0;
  DWORD self = 0;
  std::u16string nickname, combinedName, account;
  std::u16string introduction;
  bool famous = false;
  DWORD fans = 0;
  DWORD idols = 0;
  BYTE gender = 0;
  std::string headPicture;  // a local picture file: the peer's custom head
};

// The window's areas and elements as the host holds them while the window is open.
struct ChatWindowAreas {
  ComPtr<ILWObject> root;
  ComPtr<host::CChatFrameWindowFake> window;
  ComPtr<host::CProfileAreaFake> profile;
  ComPtr<host::CPromptAreaFake> prompt;
  ComPtr<host::CSidebarAreaFake> sidebar;
  ComPtr<IUnknown> icon;
  // The window closes: its areas let their logics go, its elements go.
  void Close();
};

// Steps first to first + 2. toolbarContainer: the element the tool bar was built in; it
// takes its place in the window. False when a step failed; areas holds the window until
// it is closed.
bool RunChatWindowAreas(host::HostWorld& world, const ChatWindowScript& script, IChatFramePanelCtrlLogic* panel,
                        ILWObject* toolbarContainer, int firstStep, ChatWindowAreas* areas);

}  // namespace zvhost
