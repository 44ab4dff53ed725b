// The stand-in core's state, shared by its source files (not a header of the library's
// callers).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "zelvo/standin/ZelvoStandin.h"

namespace zelvo_standin {

struct BoxAnswer {
  int button = 0;
  ComPtr<IRZData> result;
};

// The ComPtr members each own a reference, so an object put here stays alive until its entry is
// replaced, removed or destroyed with the state.
struct State {
  ComPtr<IRZCore> core;
  ZelvoStandin::Transport transport;
  // Holds bare addresses and no references, so membership does not keep a token's object alive.
  std::set<const void*> inFlight;  // the pending tokens of busy jobs
  std::map<std::u16string, BOOL> settings;
  std::map<std::u16string, DWORD> temps;
  std::map<std::pair<DWORD, std::u16string>, DWORD> aspects;
  std::map<DWORD, ComPtr<IRZData>> accounts;
  std::set<DWORD> sessions;
  std::set<DWORD> openFrames;
  BOOL openFrameAnswer = FALSE;
  std::map<std::pair<DWORD, DWORD>, std::u16string> customHeads;
  BOOL allowSendPic = FALSE;
  BOOL regZelvo = FALSE;
  DWORD limitUserRight = 0;
  BOOL zelvoEnable = FALSE;
  BOOL adFlagOpen = FALSE;
  ComPtr<IRZData> privacyInfo;
  BOOL autoFetch = FALSE;
  std::map<DWORD, DWORD> fans;
  std::map<DWORD, DWORD> idols;
  std::vector<ZelvoStandin::WebJump> jumps;
  std::map<std::u16string, int> imageStates;
  int defaultImageState = 0;
  std::deque<BoxAnswer> boxAnswers;
  std::vector<ZelvoStandin::MessageBoxCall> boxCalls;
  // std::map orders its keys with std::less, so a less-than for GUID must be visible where these
  // maps are used.
  std::map<GUID, ComPtr<IUnknown>> singletons;
  std::map<GUID, std::function<ComPtr<IUnknown>()>> singletonMakers;
};

// Returns a reference, so a change made through it is seen by the other callers.
State& S();

}  // namespace zelvo_standin
