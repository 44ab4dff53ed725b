// The contacts scenario of zvhost: the message manager's microblog folder and the
// recent-contacts list through the loaded module.
//
//   zvhost contacts [--module PATH]
//
// Three microblog chat peers: one online on a phone with an open chat, one the user has
// blocked, one offline. The host adds the microblog message manager, which shows its
// folder with one node per stored conversation (names, icons, the menu of a peer); the
// user picks a peer's profile there. The recent page's extension gives each peer a
// contact node in the host's list, the node logic fills the nodes (heads, status texts,
// introductions, the block mark) and the list shows them in status order; the host's
// recent-contact logic names the blocked peer's tags. The user opens a node's menu and
// picks the message record. The offline peer comes online: its node's texts flash on
// the virtual clock and settle. The list is written as a picture,
// zvhost-recent-list.png. Exit status 0 only when every step succeeded.
#pragma once

int RunContactsScenario(int argc, char** argv);
