// zvhost: a command-line host. It makes one stand-in host world, loads the built module
// the way the host does (dlopen and the COM entry points) and runs a scenario against it,
// printing each step as a person would want to read it.
//
//   zvhost [--peer UIN] [--refuse] [--script FILE] [--module PATH]
//   zvhost picture ...   (the picture scenario, PictureScenario.h)
//   zvhost publish ...   (the publishing scenario, PublishScenario.h)
//   zvhost panel ...     (the main-panel scenario, PanelScenario.h)
//   zvhost settings ...  (the settings-centre scenario, SettingsScenario.h)
//   zvhost contacts ...  (the message manager and the recent list, ContactsScenario.h)
//   zvhost headedit ...  (the head-editor scenario, HeadEditScenario.h)
//   zvhost video ...     (the video and mention scenario, VideoScenario.h)
//
// The default scenario is the private-chat road (ChatScenario.h): the host opens a
// microblog chat window, the session fetches the temporary-session signature (command
// 434, sub-command 17) from the scripted microblog server and hands it to the host, and
// a sent message gets the message tail; then the tool bar is built, incoming messages
// pass the route filter, the user blocks the peer and an away reply goes out. --refuse
// makes the server refuse the signature.
// The exit status is non-zero when any step failed.
#include <cstring>

#include "ChatScenario.h"
#include "HeadEditScenario.h"
#include "PanelScenario.h"
#include "ContactsScenario.h"
#include "PictureScenario.h"
#include "PublishScenario.h"
#include "SettingsScenario.h"
#include "VideoScenario.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "picture") == 0) return RunPictureScenario(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "publish") == 0) return RunPublishScenario(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "panel") == 0) return RunPanelScenario(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "settings") == 0) return RunSettingsScenario(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "contacts") == 0) return RunContactsScenario(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "headedit") == 0) return RunHeadEditScenario(argc, argv);
  if (argc > 1 && std::strcmp(argv[1], "video") == 0) return RunVideoScenario(argc, argv);
  return RunChatScenario(argc, argv);
}
