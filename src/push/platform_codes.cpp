#include "push/platform_codes.h"

#include <array>

namespace push {
namespace {

struct KnownCode {
  Platform platform;
  long long code;
  std::string_view text;
};

constexpr std::array kKnownCodes{
    KnownCode{Platform::kWecom, 93000, "机器人地址无效"},
    KnownCode{Platform::kWecom, 45009, "发送太频繁"},
    KnownCode{Platform::kWecom, 44004, "消息内容为空"},
    KnownCode{Platform::kDingtalk, 310000, "签名、关键词或 IP 未通过安全设置"},
    KnownCode{Platform::kDingtalk, 130101, "发送太频繁"},
    KnownCode{Platform::kFeishu, 9499, "请求参数有误"},
    KnownCode{Platform::kFeishu, 11232, "发送太频繁"},
    KnownCode{Platform::kFeishu, 19001, "机器人地址无效"},
    KnownCode{Platform::kFeishu, 19021, "签名不符或时间戳超过一小时"},
    KnownCode{Platform::kFeishu, 19022, "IP 不在白名单内"},
    KnownCode{Platform::kFeishu, 19024, "消息不含设定的关键词"},
    KnownCode{Platform::kTelegram, 400, "请求被拒，如 chat_id 不存在"},
    KnownCode{Platform::kTelegram, 401, "机器人令牌无效"},
    KnownCode{Platform::kTelegram, 403, "机器人不能在此聊天发消息"},
    KnownCode{Platform::kTelegram, 404, "地址无效，令牌或方法不对"},
    KnownCode{Platform::kTelegram, 429, "发送太频繁"},
};

}  // namespace

std::string_view KnownCodeText(Platform platform, long long code) {
  for (const KnownCode& known : kKnownCodes) {
    if (known.platform == platform && known.code == code) return known.text;
  }
  return {};
}

}  // namespace push
