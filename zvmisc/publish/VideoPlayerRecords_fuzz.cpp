// The records exchanged with the external player over outside data: a request block from
// the player, and the strings of a video (they come from microblog content) as they pass
// into a request block, a play record and the address shared into a chat.
#include <string>

#include "FuzzTarget.h"
#include "publish/VideoPlayerRecords.h"
#include "publish/ZVVideoPlayerHost.h"

namespace {
namespace Records = VideoPlayerRecords;

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

// A cut text is a prefix of the text within the limit, at most one unit shorter than the
// limit, and never splits a surrogate pair of the text.
void CheckCut(std::u16string_view cut, std::u16string_view text, std::size_t limit) {
  ZV_FUZZ_CHECK(cut.size() <= limit && text.substr(0, cut.size()) == cut);
  if (cut.size() == text.size()) return;
  ZV_FUZZ_CHECK(cut.size() + 1 >= limit);
  ZV_FUZZ_CHECK(cut.empty() || !IsHighSurrogate(cut.back()) || !IsLowSurrogate(text[cut.size()]));
}

std::u16string Utf16Of(std::string_view bytes) {
  std::u16string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
  return out;
}
}  // namespace

ZV_FUZZ_TARGET(data, size) {
  // The player's request: at least 8 bytes, two little-endian words.
  Records::PlayerRequest request;
  const bool read = Records::ReadPlayerRequest(data, size, &request);
  ZV_FUZZ_CHECK(read == (size >= 8));
  if (read) {
    ZV_FUZZ_CHECK(static_cast<std::uint32_t>(request.command) ==
                  (data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t(data[3]) << 24));
    ZV_FUZZ_CHECK(static_cast<std::uint32_t>(request.key) ==
                  (data[4] | data[5] << 8 | data[6] << 16 | std::uint32_t(data[7]) << 24));
  }

  // The same bytes as the three strings of a video (lengths in units from the first
  // three bytes, times 16, so that the cuts are reached).
  zvfuzz::Input in(data, size);
  const std::size_t lengths[3] = {in.Byte() * 16u, in.Byte() * 16u, in.Byte() * 16u};
  VideoPlayRequest video;
  std::u16string* texts[3] = {&video.title, &video.pageAddress, &video.videoAddress};
  for (int i = 0; i < 3; ++i) *texts[i] = Utf16Of(in.Bytes(2 * lengths[i]));
  std::u16string original[3] = {video.title, video.pageAddress, video.videoAddress};
  // A zero ends a string in a slot, so what comes after one cannot arrive.
  for (std::u16string& t : original) t = t.substr(0, t.find(u'\0'));

  const Records::RequestBlock block = Records::MakeRequestBlock(video);
  const Records::Record record = Records::MakePlayRecord(7, 1234, block);
  for (int slot = 0; slot < 3; ++slot) {
    CheckCut(block.Text(slot), original[slot], Records::kSlotTextUnits);
    const BYTE* field = &record[Records::kRecordTextOffsets[slot]];
    std::u16string sent;
    for (std::size_t i = 0; i + 1 < Records::kRecordFieldBytes && (field[i] | field[i + 1]); i += 2)
      sent.push_back(static_cast<char16_t>(field[i] | field[i + 1] << 8));
    CheckCut(sent, block.Text(slot), Records::kRecordTextUnits);
    for (std::size_t i = 2 * sent.size(); i < Records::kRecordFieldBytes; ++i) ZV_FUZZ_CHECK(field[i] == 0);
  }

  // The shared address is the video's address as it stands when it has a web scheme, and
  // "http://" in front of it otherwise.
  const std::u16string_view address = block.Text(2);
  const std::u16string shared = CZVVideoPlayerHost::ShareAddressOf(address);
  auto hasWebScheme = [](std::u16string_view text) {
    std::u16string head(text.substr(0, 8));
    for (char16_t& c : head)
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return head.rfind(u"http://", 0) == 0 || head.rfind(u"https://", 0) == 0;
  };
  ZV_FUZZ_CHECK(shared == (hasWebScheme(address) ? std::u16string(address) : u"http://" + std::u16string(address)));
  return 0;
}
