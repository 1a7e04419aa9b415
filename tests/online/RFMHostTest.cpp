/*
 * Tests the RFM record: activation times, payments that pair a time with a value, and a
 * playing-day counter, stored as a small text file. Load reads the file, merges the activation
 * added for this run, counts a new playing day and writes the text back; the tests also call
 * parsing, sorting, dropping and day counting one by one. The fixture forces TZ to UTC so day
 * comparisons do not depend on the machine. It gives each test fresh folders and an initialized
 * store, fixes the clock at kNow and collects log lines.
 */
#include "game/online/RFMHost.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../common/FreshFolders.h"
#include "Engine/Store/Store.h"
#include "Platform/Clock.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "game/core/settings/SaveFile.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kNow = 1709596800;  // 2024-03-05 00:00:00 UTC

class RFMHostTest : public ::testing::Test {
 protected:
  fs::path root;
  std::vector<std::string> log;
  RFMHost rfm;
  std::string savedTz;
  bool hadTz = false;

  void SetUp() override {
    // The comma sets both the flag and the saved value, so TearDown can restore TZ, or unset it if
    // it was never set.
    if (const char* tz = getenv("TZ")) hadTz = true, savedTz = tz;
    // Days are compared in local time, so pinning TZ makes the expected day counts exact on any
    // machine.
    setenv("TZ", "UTC", 1);
    root = UseFreshFolders("rfm");
    GetStore().Init();
    SetLogCapture([this](const std::string& line) { log.push_back(line); });
    SetClockSource([] { return TimeOfDay{kNow, 0}; });
  }
  void TearDown() override {
    SetClockSource(nullptr);
    SetLogCapture(nullptr);
    fs::remove_all(root);
    if (hadTz)
      setenv("TZ", savedTz.c_str(), 1);
    else
      unsetenv("TZ");
  }
  // Stored reads back the file exactly as written, so tests can compare the full text.
  std::string Stored() {
    std::string text;
    ReadSaveText(RFMHost::RFMFileName, text);
    return text;
  }
  std::vector<int64_t> ActivationTimes() const {
    std::vector<int64_t> out;
    for (const auto& a : rfm.Activations) out.push_back(a.time);
    return out;
  }
};

// A first run keeps only its own activation and writes all four keys, with empty braces for the
// payment lists.
TEST_F(RFMHostTest, FirstRunKeepsOneActivationAndWritesTheText) {
  rfm.AddActivation(kNow);
  rfm.Load();
  EXPECT_EQ(rfm.PlayingDay, 0);
  EXPECT_FALSE(rfm.IsPayer());
  EXPECT_EQ(rfm.PaymentCount(), 0);
  EXPECT_EQ(Stored(), "PlayingDay=0\nActivations={ 1709596800 }\nPaymentTimes={ }\nPaymentValues={ }\n");
}

// Starts 30 s apart collapse to the earlier one (kNow - 30 = 1709596770), while starts exactly 60
// s apart stay separate.
TEST_F(RFMHostTest, StartsWithinAMinuteKeepTheEarlierOne) {
  WriteSaveText(RFMHost::RFMFileName, "Activations={ 1709596770 }\n");
  rfm.AddActivation(kNow);  // 30 s later
  rfm.Load();
  EXPECT_EQ(ActivationTimes(), (std::vector<int64_t>{kNow - 30}));
  // The record is replaced with a fresh one so the second half starts empty; LoadText adds to the
  // activation already present instead of replacing it.
  rfm = RFMHost();
  rfm.AddActivation(kNow + 60);  // a full minute later: a new start
  rfm.LoadText("Activations={ 1709596800 }\n");
  rfm.SortAndDedupe();
  EXPECT_EQ(ActivationTimes(), (std::vector<int64_t>{kNow, kNow + 60}));
}

// Activations exactly window seconds old are dropped, while payments of that age are kept. Times
// ahead of now are clamped to now.
TEST_F(RFMHostTest, TheWindowDropsActivationsAtAndPaymentsPast180Days) {
  const int64_t window = RFMHost::kWindowSeconds;
  rfm.LoadText("Activations={ " + std::to_string(kNow - window - kDay) + ", " + std::to_string(kNow - window) +
               ", " + std::to_string(kNow - window + 100) + ", " + std::to_string(kNow + kDay) + " }\n" +
               "PaymentTimes={ " + std::to_string(kNow - window - 1) + ", " + std::to_string(kNow - window) +
               ", " + std::to_string(kNow + kDay) + " }\nPaymentValues={ 1.99, 4.99, 9.99 }\n");
  rfm.SortAndDedupe();
  rfm.DropOld(kNow);
  // Of the four activations, now - window - kDay and now - window are dropped, now - window + 100
  // stays, and now + kDay is clamped to now.
  EXPECT_EQ(ActivationTimes(), (std::vector<int64_t>{kNow - window + 100, kNow}));
  ASSERT_EQ(rfm.Payments.size(), 2u);
  EXPECT_EQ(rfm.Payments[0].time, kNow - window);  // exactly 180 days: kept
  EXPECT_EQ(rfm.Payments[1].time, kNow);           // ahead of now (a clock set back): kept, as now
  EXPECT_TRUE(rfm.IsPayer());
}

// Times and values pair by index, so a third time with no value is ignored. Here 1709500000 pairs
// with 4.99 and 1709400000 with 1.99.
TEST_F(RFMHostTest, PaymentsPairByIndexAndDuplicatesGo) {
  rfm.LoadText("PaymentTimes={ 1709500000, 1709400000, 1709300000 }\nPaymentValues={ 4.99, 1.99 }\n");
  ASSERT_EQ(rfm.PaymentCount(), 2);
  // The second load repeats an existing pair; SortAndDedupe removes it and orders payments by
  // time, earliest first.
  rfm.LoadText("PaymentTimes={ 1709500000 }\nPaymentValues={ 4.99 }\n");
  rfm.SortAndDedupe();
  ASSERT_EQ(rfm.PaymentCount(), 2);
  EXPECT_EQ(rfm.Payments[0].time, 1709400000);
  EXPECT_FLOAT_EQ(rfm.Payments[0].value, 1.99f);
  EXPECT_EQ(rfm.Payments[1].time, 1709500000);
}

// The playing day counts a new day when the last two activations fall on different days of the
// month.
TEST_F(RFMHostTest, PlayingDaysCompareTheDayOfTheMonth) {
  struct Case {
    int64_t previous, last;
    int32_t days;
  };
  // A start 31 days later has the same day of the month here, so it counts as no new day. Two
  // starts an hour apart on one day also count 0.
  const int64_t mar5 = kNow, mar6 = kNow + kDay, apr5 = kNow + 31 * kDay;
  for (const Case& c : {Case{mar5, apr5, 0}, Case{mar5, mar6, 1}, Case{mar5 + 3600, mar5 + 7200, 0}}) {
    RFMHost r;
    r.Activations = {{c.previous}, {c.last}};
    r.UpdatePlayingDays();
    EXPECT_EQ(r.PlayingDay, c.days) << c.previous << " " << c.last;
  }
  // With a single activation there is no pair to compare, so the count stays 0.
  RFMHost one;
  one.Activations = {{mar5}};
  one.UpdatePlayingDays();
  EXPECT_EQ(one.PlayingDay, 0);
}

// The stored 4 becomes 5 at load because the previous activation was a day earlier. An explicit
// update at session end compares the same pair again and adds another, giving 6.
TEST_F(RFMHostTest, ANewDayCountsAtLoadAndAgainAtSessionEnd) {
  WriteSaveText(RFMHost::RFMFileName, "PlayingDay=4\nActivations={ " + std::to_string(kNow - kDay) + " }\n");
  rfm.AddActivation(kNow);
  rfm.Load();
  EXPECT_EQ(rfm.PlayingDay, 5);
  rfm.UpdatePlayingDays();
  rfm.Save();
  // The first 13 characters are exactly "PlayingDay=6\n".
  EXPECT_EQ(Stored().substr(0, 13), "PlayingDay=6\n");
}

// Bad activations (0, -5, abc and the large value) are skipped one by one, leaving 1709596800.
TEST_F(RFMHostTest, DamagedEntriesAreSkippedOneByOne) {
  rfm.LoadText(
      "Activations={ 0, -5, abc, 253402300800, 1709596800 }\n"
      "PaymentTimes={ 1709000000, 1709000001, 1709000002, -1, 1709000003 }\n"
      // (nan and inf read as 0 under the number rules, so they never get this far.)
      "PaymentValues={ -0.5, -2.5, -1e3, 1.0, 0.99 }\n");
  EXPECT_EQ(ActivationTimes(), (std::vector<int64_t>{kNow}));
  ASSERT_EQ(rfm.PaymentCount(), 1);
  EXPECT_EQ(rfm.Payments[0].time, 1709000003);
  // For payments, the three negative values and the time -1 are skipped, leaving only 1709000003
  // with 0.99: 4 + 4 = 8 log lines.
  EXPECT_EQ(log.size(), 8u);  // one line per skipped entry
}

// Without Load the record never read the file, so Save must leave the stored text untouched.
TEST_F(RFMHostTest, ARunThatNeverLoadedLeavesTheStoredRecord) {
  const std::string stored = "PlayingDay=9\nActivations={ 1709000000 }\nPaymentTimes={ }\nPaymentValues={ }\n";
  WriteSaveText(RFMHost::RFMFileName, stored);
  rfm.AddActivation(kNow);
  rfm.UpdatePlayingDays();
  // The stored PlayingDay=9 and its activation survive even though an activation and a day update
  // happened in this run.
  rfm.Save();
  EXPECT_EQ(Stored(), stored);
}

}  // namespace
