// The video player host: the module's one link to the external video player, a program
// beside the host's Arbor.dll. It starts the player when none runs (on its launch
// thread), hands it each video as a play record, files the requests it sent under keys,
// and serves the two requests the player sends back to the host window: terminate the
// player, and share a filed video into the current chat.
//
// A process-wide singleton (GetVideoPlayerHost), destroyed by the host's shutdown queue.
// Called on the user-interface thread only; the launch thread is its own.
//
// Threads. The launch thread and the user-interface thread share the launch-pending
// flag, the player's process handle, the player id, the request map and the last key.
// That state lives in a block both hold, under one lock, which is never held across a
// send, a wait or the start of a process. The pending flag stays set until the launch
// thread has sent the first request and stored the handle, so no request made in
// between starts a second player. The player is ended only through its own handle, and
// the launch thread clears the handle under the lock before it closes it. Destruction
// waits for the launch threads to end (ending a player that does not quit when asked),
// so no thread outlives the host.
//
// Requests on the host window are accepted only from the process of the player this host
// started, where the platform can tell who sent them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "com/Com.h"
#include "publish/VideoPlayerRecords.h"
#include "win32/WinUser.h"

class CZVVideoPlayerHost {
 public:
  static constexpr char16_t kArborModule[] = u"Arbor.dll";
  static constexpr char16_t kPlayerProgram[] = u"Vidora.exe";
  static constexpr char16_t kCommandLineSuffix[] = u"@Zelvo";
  static constexpr char16_t kPlayerClassPrefix[] = u"VidoraWnd_";
  static constexpr char16_t kHostClassPrefix[] = u"ZelvoFlashHostWnd_";
  // How long destruction waits for a running player to quit when asked, and then for a
  // player it ended.
  static constexpr DWORD kQuitWaitMs = 2000;
  static constexpr DWORD kEndWaitMs = 5000;

  CZVVideoPlayerHost();
  ~CZVVideoPlayerHost();
  CZVVideoPlayerHost(const CZVVideoPlayerHost&) = delete;
  CZVVideoPlayerHost& operator=(const CZVVideoPlayerHost&) = delete;

  // 1 when the request was sent to the running player or a launch was started for it; 0
  // when it was dropped (a launch is pending, or the launch thread could not start).
  int RequestPlay(const VideoPlayRequest& request);
  // TRUE when the host window exists afterwards.
  BOOL CreateHostWindow();
  // Ends the player through its handle; nothing when none runs.
  void TerminatePlayer();
  // Shares the video of a filed request into the current chat.
  void ShareVideoToChat(LONG key);

  // State, for tests.
  bool IsLaunchPending() const;
  bool IsPlayerRunning() const;
  std::u16string PlayerId() const;
  std::map<LONG, VideoPlayRequest> Requests() const;
  LONG LastRequestKey() const;
  HWND HostWindow() const { return m_window; }

  // The address a video is shared under: as it is when it begins with "http://" or
  // "https://" (in any case), else with "http://" in front.
  static std::u16string ShareAddressOf(std::u16string_view videoAddress);

  struct Shared;

 private:
  static DWORD WINAPI LaunchThread(void* context);
  static LRESULT WINAPI HostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnPlayerRequest(const VideoPlayerRecords::PlayerRequest& request);

  std::shared_ptr<Shared> m_shared;
  // Launch threads not known to have ended (user-interface thread only).
  std::vector<HANDLE> m_threads;
  HWND m_window = nullptr;
  bool m_classRegistered = false;
  std::u16string m_className;
};

// The singleton: made on the first call, with its host window, and queued for
// destruction on the host's shutdown queue. User-interface thread only.
CZVVideoPlayerHost* GetVideoPlayerHost();
// Run by the shutdown queue: destroys the singleton.
void DestroyVideoPlayerHost();
