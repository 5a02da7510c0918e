#include "host/data/message_grammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using con::Directive;

struct Cut {
  std::string text;
  Directive directive;
  con::NumberForm number;
};

// How a segment reads, for a failure's message.
std::string Shown(const std::vector<MessageSegment>& segments) {
  std::string out;
  for (const MessageSegment& p : segments) {
    out += "[" + p.text + "|" + std::to_string(static_cast<int>(p.directive)) + "|" +
           (p.number.left ? "-" : "") + (p.number.zero ? "0" : "") + (p.number.plus ? "+" : "") +
           (p.number.space ? " " : "") + (p.number.alt ? "#" : "") + std::to_string(p.number.width) + "]";
  }
  return out;
}

}  // namespace

// A text is cut at its directives: the literal before each, the directive
// with its flags and width; a last segment only for a literal after the last
// directive.
TEST(MessageGrammarTest, CutsATextAtItsDirectives) {
  const struct {
    std::string text;
    std::vector<Cut> segments;
  } cases[] = {
      {"", {}},
      {"plain\n", {{"plain\n", Directive::kNone, {}}}},
      {"%s", {{"", Directive::kText, {}}}},
      {"a %s b\n", {{"a ", Directive::kText, {}}, {" b\n", Directive::kNone, {}}}},
      {"a%%b", {{"a%b", Directive::kNone, {}}}},
      {"%%%s%%", {{"%", Directive::kText, {}}, {"%", Directive::kNone, {}}}},
      {"[%04x],[%04d],", {{"[", Directive::kHex, {.zero = true, .width = 4}},
                          {"],[", Directive::kDecimal, {.zero = true, .width = 4}},
                          {"],", Directive::kNone, {}}}},
      {"%7d%x", {{"", Directive::kDecimal, {.width = 7}}, {"", Directive::kHex, {}}}},
      {"%-+ #012d", {{"", Directive::kDecimal,
                      {.left = true, .zero = true, .plus = true, .space = true, .alt = true, .width = 12}}}},
      {"%99x|", {{"", Directive::kHex, {.width = 99}}, {"|", Directive::kNone, {}}}},
  };
  for (const auto& c : cases) {
    std::vector<MessageSegment> segments;
    std::string why;
    ASSERT_TRUE(Message_Parse(c.text, segments, why)) << c.text << ": " << why;
    std::vector<MessageSegment> want;
    for (const Cut& cut : c.segments) want.push_back({cut.text, cut.directive, cut.number});
    EXPECT_EQ(Shown(segments), Shown(want)) << c.text;
  }
}

// The catalogue's build refuses a text with a directive the console cannot
// write.
TEST(MessageGrammarTest, RefusesAMalformedDirective) {
  for (std::string text : {"%", "cut %0", "50%", "%%%", "%-s", "%5s", "%#%", "%q", "%ld", "%123d", "%i", "%1$s", "%2$04d"}) {
    std::vector<MessageSegment> segments;
    std::string why;
    EXPECT_FALSE(Message_Parse(text, segments, why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}
