// The main-panel scenario of zvhost: the microblog item of the host's service bar,
// through the loaded module.
//
//   zvhost panel [--module PATH]
//
// The host logs in and builds its main panel; the module's service-bar entry asks the
// scripted microblog server for the permission flags (command 357, sub-commands 0x109
// and 0x187) and stores them as microblog settings; the host shows the item's icon,
// count text and tool tip, the core reports new-message counts, and a click on the item
// opens the microblog page with the counts. Exit status 0 only when every step went as
// expected.
#pragma once

int RunPanelScenario(int argc, char** argv);
