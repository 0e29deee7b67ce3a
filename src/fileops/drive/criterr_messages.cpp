// The texts of the disk error dialog. The leading full-width and half-width
// spaces centre each one in the dialog, as the table has them.
#include "fileops/drive/criterr.h"

#include "platform/sjis/sjis.h"

namespace zol {

namespace {

constexpr int kMessageCount = 13;

const char* const kMessages[kMessageCount] = {
    "　ディスクが書き込み禁止です。",     // 00h write-protected
    "　 ドライブの指定が違います。",      // 01h unknown unit
    "ドライブの準備ができていません。",   // 02h not ready
    "　　　コマンドが無効です。",         // 03h unknown command
    "　 データのＣＲＣエラーです。",      // 04h CRC error
    " リクエストヘッダ長が異常です。",    // 05h bad request structure length
    "　シークエラーが発生しました。",     // 06h seek error
    "　 メディアタイプが異常です。",      // 07h unknown media type
    "　　セクタが見つかりません。",       // 08h sector not found
    "　　プリンタの用紙切れです。",       // 09h printer out of paper
    "データの書き込みに失敗しました。",   // 0Ah write fault
    "データの読み込みに失敗しました。",   // 0Bh read fault
    "　　　ディスクが不良です。",         // 0Ch general failure
};

// 0Dh-0Fh (sharing violation, lock violation, invalid disk change) have no
// text of their own.
const char* const kGeneralMessage = "　ディスクエラーが発生しました。";

}  // namespace

const char* CritErrMessage(uint16_t error) {
  unsigned n = error & 0x0F;
  return platform::Sj(n < kMessageCount ? kMessages[n] : kGeneralMessage);
}

}  // namespace zol
