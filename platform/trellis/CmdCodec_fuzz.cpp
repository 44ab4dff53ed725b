// The client-server codec's decoding, driven by a reply layout that the input itself
// describes: its first byte counts the field operations that follow, one byte each, and
// the rest is the reply. Layouts of numbers, buffers and Unicode strings only must code
// their decoded reply back to exactly the bytes it came from.
#include <string>
#include <vector>

#include "FuzzTarget.h"
#include "trellis/CmdCodec.h"

namespace {

constexpr int kTypes[] = {CNT_BYTE, CNT_WORD, CNT_DWORD, CNT_INT64};

class FuzzCodec final : public CCmdCodecBase {
 public:
  // Both layout methods walk this list in the same order and name field i with Name(i), so a value
  // decoded by operation i is coded again by operation i. It must be filled before the codec is
  // run.
  std::vector<std::uint8_t> ops;
  bool roundTrips = true;  // only numbers, buffers and Unicode strings

  void SetCodeStruct() override {
    // Both layouts have to start with the same string form, or a decoded string would be coded
    // back as different bytes.
    EnableUnicodeString(1);
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const std::u16string name = Name(i);
      // In an operation byte, bits 0 to 2 choose the operation, bit 3 the width of the length head
      // and bits 4 and 5 the number type. For example 0x10 is a CNT_WORD number and 0x09 a string
      // with a word head.
      const int head = (ops[i] & 8) ? CLH_WORD : CLH_BYTE;
      switch (ops[i] % 8) {
        case 0: CodeNumber(name.c_str(), kTypes[(ops[i] >> 4) & 3]); break;
        case 1: CodeStringLenHead(name.c_str(), head); break;
        case 2: CodeBufferLenHead(name.c_str(), head); break;
        default: break;
      }
    }
  }
  void SetDecodeStruct(IRZData*) override {
    EnableUnicodeString(1);
    for (std::size_t i = 0; i < ops.size(); ++i) {
      const std::u16string name = Name(i);
      const std::uint8_t op = ops[i];
      const int head = (op & 8) ? CLH_WORD : CLH_BYTE;
      const int type = kTypes[(op >> 4) & 3];
      switch (op % 8) {
        case 0: DecodeNumber(name.c_str(), type); break;
        case 1: DecodeStringLenHead(name.c_str(), head); break;
        case 2: DecodeBufferLenHead(name.c_str(), head); break;
        case 3:
          DecodeArrayLenHead(name.c_str(), head, 0);
          DecodeArrayNumber(type);
          DecodeEndArray();
          break;
        case 4:
          DecodeArrayLenHead(name.c_str(), head, 1);
          // Bits 6 and 7 give the number of fields in a record less one, and the types alternate
          // between bits 4-5 and bits 5-6. For 0xE4 that is four fields: DWORD, INT64, DWORD,
          // INT64.
          for (int f = 0; f <= (op >> 6); ++f) DecodeArrayRZDataNumber(Name(f).c_str(), kTypes[(op >> (4 + f % 2)) & 3]);
          DecodeEndArray();
          break;
        // The switch lasts for the operations that follow, so one reply can mix both string forms.
        case 5: EnableUnicodeString(op & 16); break;
        case 6: DecodeNumber(name.c_str(), op >> 4); break;  // mostly widths the format does not know
        default:
          // The layout depends on data already read: a further byte is consumed only if an earlier
          // field, one of the first sixteen names, holds a nonzero number.
          if (GetDecodeNumberUnsigned(Name(op >> 4).c_str()) != 0) DecodeNumber(name.c_str(), CNT_BYTE);
          break;
      }
    }
  }

 private:
  static std::u16string Name(std::size_t i) { return u"f" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)); }
};

}  // namespace

ZV_FUZZ_TARGET(data, size) {
  zvfuzz::Input in(data, size);
  ComPtr<FuzzCodec> codec = com::MakeCom<FuzzCodec>();
  // At most 26 operations, one for each letter that Name can give. With more, a later field would
  // reuse the name of an earlier one and the values could no longer be coded back.
  const std::size_t count = in.Byte() % 27;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t op = in.Byte();
    codec->ops.push_back(op);
    if (op % 8 > 2) codec->roundTrips = false;
  }
  const std::string_view reply = in.Rest();
  ComPtr<IRZBuffer> buffer;
  Util::Data::CreateRZBuffer(buffer.ReleaseAndGetAddressOf());
  buffer->SetData(reinterpret_cast<const BYTE*>(reply.data()), static_cast<DWORD>(reply.size()));
  ComPtr<IRZData> request, decoded;
  Util::Data::CreateRZData(request.ReleaseAndGetAddressOf());
  const HRESULT hr = codec->DecodeBuffer(buffer.Get(), decoded.ReleaseAndGetAddressOf(), request.Get());
  if (FAILED(hr)) {
    // A refused reply must leave no half-filled bag behind and must name the field that broke.
    ZV_FUZZ_CHECK(!decoded && codec->IsBroken() && !codec->BrokenField().empty());
    return 0;
  }
  ZV_FUZZ_CHECK(decoded && !codec->IsBroken());
  // SetCodeStruct has no counterpart for operations 3 to 7, so a layout that holds one of them
  // stops here.
  if (!codec->roundTrips) return 0;
  ComPtr<IRZBuffer> coded;
  ZV_FUZZ_CHECK(SUCCEEDED(codec->CodeRZData(decoded.Get(), coded.ReleaseAndGetAddressOf())));
  DWORD codedSize = 0;
  BYTE* codedBytes = nullptr;
  coded->GetSize(&codedSize);
  coded->GetData(&codedBytes);
  // Bytes after the last field are ignored by the decoder, so the coded form may be shorter than
  // the reply and is compared with its beginning.
  ZV_FUZZ_CHECK(codedSize <= reply.size());
  ZV_FUZZ_CHECK(codedSize == 0 || std::string_view(reinterpret_cast<const char*>(codedBytes), codedSize) ==
                                      reply.substr(0, codedSize));
  return 0;
}
