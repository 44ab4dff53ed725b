// The records that the video player host and the external player exchange through
// WM_COPYDATA, byte for byte. Both sides are little-endian. The player's program binds to
// this layout; nothing here may change it.
//
// A request block carries one request's three strings from RequestPlay to the send, in
// three slots of 1024 UTF-16 units (title, page address, video address), each cut to
// 1023 units so that a zero ends it. The play record that goes to the player:
//   0   request key (signed 32-bit)      4  command: 1 play, 2 quit
//   8   host process id (0 when quitting)
//   12, 2060, 4108: the three strings, 2048 bytes each: the first 1024 bytes of the
//       block's slot (at most 512 units), zero behind.
// A request from the player: command (signed 32-bit; 1 terminate the player, 2 share a
// video into the chat), request key (signed 32-bit, read for command 2); at least 8
// bytes. A cut never leaves the first half of a surrogate pair at the end of a string:
// it falls one unit earlier.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "com/Com.h"

// The three strings of a video request.
struct VideoPlayRequest {
  std::u16string title;
  std::u16string pageAddress;   // what a browser opens for the video
  std::u16string videoAddress;  // what is shared into a chat; equal addresses: one video
};

namespace VideoPlayerRecords {

constexpr std::size_t kSlotUnits = 1024;
constexpr std::size_t kSlotTextUnits = kSlotUnits - 1;
constexpr std::size_t kRecordBytes = 6156;
constexpr std::size_t kRecordFieldBytes = 2048;
constexpr std::size_t kRecordTextUnits = 512;
constexpr std::size_t kRecordTextOffsets[3] = {12, 2060, 4108};
constexpr LONG kCommandPlay = 1;
constexpr LONG kCommandQuit = 2;
constexpr LONG kRequestTerminate = 1;
constexpr LONG kRequestShare = 2;
constexpr std::size_t kRequestBytes = 8;
// The COPYDATASTRUCT's dwData and SendMessageW's wParam of a play or quit record.
constexpr ULONG_PTR kCopyDataId = 1;
constexpr WPARAM kSendParam = 1;

struct RequestBlock {
  std::array<char16_t, 3 * kSlotUnits> units{};
  // The slot's text (0 title, 1 page address, 2 video address), up to its zero.
  std::u16string_view Text(int slot) const;
};

RequestBlock MakeRequestBlock(const VideoPlayRequest& request);
VideoPlayRequest RequestOf(const RequestBlock& block);

using Record = std::array<BYTE, kRecordBytes>;
Record MakePlayRecord(LONG key, DWORD hostProcessId, const RequestBlock& block);
Record MakeQuitRecord();

struct PlayerRequest {
  LONG command = 0;
  LONG key = 0;
};
// False (out untouched) for no data or fewer than 8 bytes.
bool ReadPlayerRequest(const void* data, std::size_t size, PlayerRequest* out);

// text cut to at most units code units, never after the first half of a pair.
std::u16string_view CutText(std::u16string_view text, std::size_t units);

}  // namespace VideoPlayerRecords
