/*
 * Feeds the header lines of a redirect and of the response after it to readHeaderLine, then checks
 * the status and fields that remain.
 */
#include "engine/net/WebHeaders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WebHeadersTest, HeaderLinesKeepOnlyTheFinalResponsesFields) {
  engine::WebHeaders headers;
  std::string status;
  for (const char* line : {"HTTP/1.1 302 Found\r\n", "Location: /new\r\n", "\r\n", "HTTP/2 200\r\n",
                           "content-type:  text/plain ; charset=utf-8 \r\n", "X-Empty:\r\n", "no colon here\r\n",
                           "X-Time: 12:30:00\r\n", "\r\n"})
    engine::readHeaderLine(line, headers, status);
  EXPECT_EQ(status, "HTTP/2 200");
  // The second status line clears Location. Values lose their outer blanks, and "X-Time" is split
  // at its first colon only, which keeps 12:30:00 whole.
  EXPECT_EQ(headers, (engine::WebHeaders{
                         {"content-type", "text/plain ; charset=utf-8"}, {"X-Empty", ""}, {"X-Time", "12:30:00"}}));
  EXPECT_EQ(engine::findHeader(headers, "Content-Type"), "text/plain ; charset=utf-8");
  EXPECT_FALSE(engine::findHeader(headers, "Location"));
}

}  // namespace
