#include "core/dates/real_moment.h"
#include "support/time_zone.h"

#include <gtest/gtest.h>

namespace {
using namespace std::chrono;

LocalMoment Wall(const char* text) { return *ParseMomentText(text); }

// "2027-03-28 01:00:00 UTC" as a moment.
RealMoment Utc(const char* text) { return RealMoment(Wall(text).time_since_epoch()); }

// Europe/Berlin: the clocks go forward on 2027-03-28 at 02:00 (to 03:00)
// and back on 2027-10-31 at 03:00 (to 02:00).
TEST(RealMoment, WallTimesOfEuropeBerlinAcrossBothChanges) {
  const TimeZone berlin("Europe/Berlin");
  const struct {
    const char *wall, *real;
  } cases[] = {
      {"2026-12-16 10:00:00", "2026-12-16 09:00:00"},  // winter time
      {"2027-07-01 10:00:00", "2027-07-01 08:00:00"},  // summer time
      {"2027-03-28 01:59:59", "2027-03-28 00:59:59"},  // just before the gap
      {"2027-03-28 02:00:00", "2027-03-28 01:00:00"},  // in the gap: the first moment after it
      {"2027-03-28 02:30:00", "2027-03-28 01:00:00"}, {"2027-03-28 02:59:59", "2027-03-28 01:00:00"},
      {"2027-03-28 03:00:00", "2027-03-28 01:00:00"},  // the gap's end
      {"2027-03-28 03:00:01", "2027-03-28 01:00:01"}, {"2027-10-31 01:59:59", "2027-10-30 23:59:59"},
      {"2027-10-31 02:00:00", "2027-10-31 00:00:00"},  // twice: its first occurrence, summer time
      {"2027-10-31 02:30:00", "2027-10-31 00:30:00"}, {"2027-10-31 02:59:59", "2027-10-31 00:59:59"},
      {"2027-10-31 03:00:00", "2027-10-31 02:00:00"},  // once again, winter time
      {"9999-12-31 23:59:59", "9999-12-31 22:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RealOf(Wall(c.wall)), Utc(c.real)) << c.wall;
    const bool inGap = std::string_view(c.wall).starts_with("2027-03-28 02");
    if (!inGap) {
      EXPECT_EQ(WallOf(Utc(c.real)), Wall(c.wall)) << c.real;
    }
  }
  EXPECT_EQ(RealOf(Wall("2027-07-01 10:00:00") + milliseconds(250)), Utc("2027-07-01 08:00:00") + milliseconds(250));
  EXPECT_EQ(WallOf(Utc("2027-10-31 01:05:00")), Wall("2027-10-31 02:05:00")) << "the second 02:05";
  EXPECT_EQ(UtcOffsetAt(Utc("2027-10-31 00:55:00")), hours(2));
  EXPECT_EQ(UtcOffsetAt(Utc("2027-10-31 01:05:00")), hours(1));
}

// The file's text names one moment: the second time a wall time occurs
// carries its offset; every other stays the wall time alone, as before.
TEST(RealMoment, StoredTextNamesOneMoment) {
  const TimeZone berlin("Europe/Berlin");
  const struct {
    const char *real, *text;
  } cases[] = {
      {"2026-12-16 09:13:27", "2026-12-16 10:13:27"},        {"2027-03-28 01:05:00", "2027-03-28 03:05:00"},
      {"2027-10-31 00:05:00", "2027-10-31 02:05:00"},         // the first 02:05
      {"2027-10-31 01:05:00", "2027-10-31 02:05:00 +01:00"},  // the second
      {"2027-10-31 01:59:59", "2027-10-31 02:59:59 +01:00"}, {"2027-10-31 02:00:00", "2027-10-31 03:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StoredMomentText(Utc(c.real)), c.text) << c.real;
    EXPECT_EQ(ParseStoredMoment(c.text), Utc(c.real)) << c.text;
  }
  const struct {
    const char* text;
    std::optional<RealMoment> moment;
  } read[] = {
      {" 2026-12-16 10:13 ", Utc("2026-12-16 09:13:00")},
      {"2027-10-31 02:05:00 +02:00", Utc("2027-10-31 00:05:00")},
      {"2027-10-31 02:05 +01:00", Utc("2027-10-31 01:05:00")},
      {"2026-12-16 10:13:27 -05:30", Utc("2026-12-16 15:43:27")},  // any offset names its moment
      {"2026-12-16 10:13:27 +1:00", std::nullopt},
      {"2026-12-16 10:13:27 +01:0x", std::nullopt},
      {"2026-12-16 10:13:27 +24:00", std::nullopt},
      {"2026-12-16 10:13:27 01:00", std::nullopt},
      {"2026-12-16 10:13:27+01:00", std::nullopt},
      {"morgen", std::nullopt},
  };
  for (const auto& c : read) EXPECT_EQ(ParseStoredMoment(c.text), c.moment) << c.text;
}

}  // namespace
