// The device's own numbers, the SIM state codes, permissions with the
// simulated system prompt, the dialer and the simulated SMS inbox.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/AppLifecycle.h"
#include "platform/DesktopNativePlugin.h"
#include "platform/DeviceProfile.h"
#include "platform/PhoneInfo.h"
#include "support/FakePlatform.h"
#include "support/ManualClock.h"

namespace {

// Defaults describe a recent device with one SIM slot, so a test names the SDK level or slot count
// only where its result depends on it.
DeviceProfile withNumbers(QStringList numbers, int sdk = 34, int simSlots = 1) {
  DeviceProfile p;
  p.phoneNumbers = std::move(numbers);
  p.sdkLevel = sdk;
  p.simSlotCount = simSlots;
  return p;
}

}  // namespace

// A leading +81 or 81 becomes 0, so +819012345678 gives 09012345678, while a bare 81 has no number
// behind it and is dropped like an empty entry. Surrounding spaces go too. Duplicates are judged
// after this cleaning, and the first-seen order is kept.
TEST(PhoneNumbers, ReportedNumbersAreCleanedBeforeAnyoneCountsThem) {
  struct Case {
    QStringList reported;
    QStringList expected;
  } cases[] = {
      {{"+819012345678"}, {"09012345678"}},
      {{"819012345678"}, {"09012345678"}},
      {{"81"}, {}},
      {{"", "09012345678", ""}, {"09012345678"}},
      // The same line reported in both forms is one SIM, not two.
      {{"+819012345678", "09012345678", "819012345678"}, {"09012345678"}},
      {{"08011112222", "+819012345678"}, {"08011112222", "09012345678"}},
      {{" 09012345678 "}, {"09012345678"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PhoneInfo::NormalisePhoneNumbers(c.reported), c.expected) << c.reported.join('|').toStdString();
}

TEST(PhoneNumbers, NoNumberOnAnyPathIsNoListAtAll) {
  // Both entries are cleaned away, and the result is an empty optional, not an empty list. The
  // slot count still comes from the profile.
  FakePlatform platform(withNumbers({"", "81"}));
  EXPECT_FALSE(PhoneInfo::GetPhoneNumberList().has_value());
  EXPECT_EQ(PhoneInfo::SimSlotCount, 1);
}

TEST(PhoneNumbers, FromSdk33AReadingKeepsWhatEarlierReadingsFound) {
  FakePlatform platform(withNumbers({"09012345678"}, 33, 2));
  ASSERT_TRUE(PhoneInfo::GetPhoneNumberList());
  // Swaps the numbers under the same platform, so whatever PhoneInfo remembers from the first
  // reading is still there for the second.
  platform.setProfile(withNumbers({"08011112222"}, 33, 2));
  // The earlier number stays in front and the new one is appended, although the device no longer
  // reports the first.
  EXPECT_EQ(*PhoneInfo::GetPhoneNumberList(), QStringList({"09012345678", "08011112222"}));
  EXPECT_EQ(PhoneInfo::SimSlotCount, 2);
}

TEST(PhoneNumbers, BelowSdk33EachReadingReplacesTheLast) {
  // Level 32 is the last one before readings start to add up, so together with the test above it
  // pins the boundary.
  FakePlatform platform(withNumbers({"09012345678"}, 32));
  ASSERT_TRUE(PhoneInfo::GetPhoneNumberList());
  platform.setProfile(withNumbers({"08011112222"}, 32));
  EXPECT_EQ(*PhoneInfo::GetPhoneNumberList(), QStringList({"08011112222"}));
}

TEST(PhoneNumbers, BelowSdk23TheSlotCountIsTheNumbersFound) {
  // The profile claims one slot but reports two numbers; the expected 2 shows that the claim is
  // not used at this level.
  FakePlatform platform(withNumbers({"09012345678", "08011112222"}, 22, 1));
  ASSERT_TRUE(PhoneInfo::GetPhoneNumberList());
  EXPECT_EQ(PhoneInfo::SimSlotCount, 2);
}

TEST(SimState, EachStateHasItsCode) {
  // State 5 gives s-200. States 0 to 4 map to 311 plus the state, and 6 to 9 to 310 plus the
  // state, because 5 is left out of the row. Other values are appended to s-350-, which is why -1
  // ends up with two dashes.
  const std::pair<int, const char*> cases[] = {
      {5, "s-200"}, {0, "s-311"}, {1, "s-312"}, {2, "s-313"}, {3, "s-314"}, {4, "s-315"},
      {6, "s-316"}, {7, "s-317"}, {8, "s-318"}, {9, "s-319"}, {10, "s-350-10"}, {-1, "s-350--1"},
  };
  for (const auto& [state, code] : cases) {
    DeviceProfile p;
    p.simState = state;
    FakePlatform platform(p);
    EXPECT_EQ(PhoneInfo::SIMCardStatusAndroid(), QString::fromLatin1(code)) << state;
  }
}

TEST(Permissions, ThePhoneNumberPermissionFollowsTheSdkLevelAndOldDevicesGrantEverything) {
  DeviceProfile p;
  // Both permissions are refused in the profile, so a granted answer further down can only come
  // from the SDK level.
  p.permissions[QStringLiteral("READ_PHONE_NUMBERS")] = false;
  p.permissions[QStringLiteral("READ_PHONE_STATE")] = false;
  p.sdkLevel = 30;
  {
    // Each platform lives in its own block, so the previous one is gone before the next profile
    // takes over.
    FakePlatform platform(p);
    EXPECT_EQ(PhoneInfo::GetPhoneNumPermissionTitle(), PhoneInfo::AndroidPermission::READ_PHONE_NUMBERS);
    EXPECT_FALSE(PhoneInfo::HasPermission(PhoneInfo::AndroidPermission::READ_PHONE_NUMBERS));
  }
  // Level 29 is the highest that still asks for the phone state permission; from 30 on it is the
  // phone numbers one.
  p.sdkLevel = 29;
  {
    FakePlatform platform(p);
    EXPECT_EQ(PhoneInfo::GetPhoneNumPermissionTitle(), PhoneInfo::AndroidPermission::READ_PHONE_STATE);
  }
  // Android has had runtime permissions since level 23. Below that the refusal in the profile is
  // ignored and a request shows no prompt.
  p.sdkLevel = 22;
  {
    ManualClockScope clock;
    FakePlatform platform(p);
    EXPECT_TRUE(PhoneInfo::HasPermission(PhoneInfo::AndroidPermission::READ_PHONE_STATE));
    RuntimePermissionHelper::RequestPermission({QStringLiteral("android.permission.READ_PHONE_STATE")});
    clock->advance(1000);
    EXPECT_EQ(platform.permissionPrompts(), 0);
  }
}

// The simulated prompt: the app goes to the background while it shows and
// returns once the holder answered, the way a real prompt interrupts it.
TEST(Permissions, ThePromptSendsTheAppToTheBackgroundAndBackWithTheProfilesAnswer) {
  // Each case makes two requests. With "grant" the second finds the permission already given, so
  // there is one prompt; "refuse" prompts twice; "refuseOnce" turns from false to true; "never"
  // shows no prompt. A prompt costs two pause signals, so the last number is twice the prompt
  // count.
  struct Case {
    const char* answer;
    int prompts;                 // after two requests
    std::vector<bool> granted;   // after each request
    int pauseSignals;            // background + return pairs, counted as signals
  } cases[] = {
      {"grant", 1, {true, true}, 2},
      {"refuse", 2, {false, false}, 4},
      {"refuseOnce", 2, {false, true}, 4},
      {"never", 0, {false, false}, 0},
  };
  const auto perm = PhoneInfo::AndroidPermission::READ_PHONE_NUMBERS;
  for (const auto& c : cases) {
    ManualClockScope clock;
    DeviceProfile p;
    p.permissions[QStringLiteral("READ_PHONE_NUMBERS")] = false;
    p.permissionPrompt[QStringLiteral("READ_PHONE_NUMBERS")] = QString::fromLatin1(c.answer);
    FakePlatform platform(p);
    // AppLifecycle is a singleton, so a new spy per case keeps the signals of earlier cases out of
    // the count.
    QSignalSpy pauses(&AppLifecycle::instance(), &AppLifecycle::applicationPause);
    for (bool expected : c.granted) {
      RuntimePermissionHelper::RequestPermission({PhoneInfo::GetPerimssionConstant(QStringLiteral("READ_PHONE_NUMBERS"))});
      // Goes 100 ms past the length of the prompt, so the answer is in and the app is back in the
      // foreground when both are checked.
      clock->advance(DesktopPlatform::PermissionPromptMs + 100);
      EXPECT_EQ(PhoneInfo::HasPermission(perm), expected) << c.answer;
      EXPECT_FALSE(AppLifecycle::instance().inBackground()) << c.answer;
    }
    EXPECT_EQ(platform.permissionPrompts(), c.prompts) << c.answer;
    EXPECT_EQ(pauses.count(), c.pauseSignals) << c.answer;
  }
}

// A number with other characters is refused as a whole, not stripped: 05-0987-6543 fails because
// of its dashes. A plus counts only in first place and needs digits after it, so "+" and "1+2"
// fail as well.
TEST(Dialer, OnlyDigitsWithAnOptionalLeadingPlusReachTheDialer) {
  const std::pair<const char*, bool> cases[] = {
      {"05098765432", true}, {"+815098765432", true}, {"0509876543a", false}, {"tel:0509876543", false},
      {"", false},           {"+", false},             {"05-0987-6543", false}, {"0509876543#", false},
      {"1+2", false},
  };
  for (const auto& [number, dialable] : cases) {
    FakePlatform platform;
    // The optional separates "the callback did not run" from "it answered false". It is checked
    // right after the call, so the answer has to come before ShowDialer returns.
    std::optional<bool> result;
    Phone::ShowDialer(QString::fromLatin1(number), [&](bool ok) { result = ok; });
    ASSERT_TRUE(result.has_value()) << number;
    EXPECT_EQ(*result, dialable) << number;
    // A refused number must not reach the platform either, whatever the callback said.
    EXPECT_EQ(platform.dialed.size(), dialable ? 1 : 0) << number;
  }
}

TEST(Dialer, ADeviceWithoutDialerAnswersFalse) {
  DeviceProfile p;
  p.hasDialer = false;
  FakePlatform platform(p);
  // Starts as true so that false proves the callback ran. The number is one accepted in the test
  // above, which leaves the missing dialer as the reason.
  bool result = true;
  Phone::ShowDialer(QStringLiteral("05098765432"), [&](bool ok) { result = ok; });
  EXPECT_FALSE(result);
}

TEST(DeviceProfile, TheExampleFilesNamedProfilesAllLoad) {
  const QString file = QStringLiteral(TESSERA_SOURCE_DIR "/docs/device-profile.example.json");
  DeviceProfile base;
  QString error;
  // Without a # suffix the file's base profile is loaded; the loop below appends # and a name to
  // select one of the named profiles.
  ASSERT_TRUE(DeviceProfile::Load(file, &base, &error)) << error.toStdString();
  const char* names[] = {"one-sim", "two-sims-one-number", "two-sims", "no-sim", "data-only", "plus81",
                         "permission-refused", "permission-refused-once", "iphone", "fixed-sms"};
  for (const char* name : names) {
    DeviceProfile p;
    EXPECT_TRUE(DeviceProfile::Load(file + QLatin1Char('#') + QLatin1String(name), &p, &error))
        << name << ": " << error.toStdString();
  }
  DeviceProfile refused;
  ASSERT_TRUE(DeviceProfile::Load(file + QStringLiteral("#permission-refused"), &refused, &error));
  // The fallback in each lookup is the opposite of the expected value, so a key absent from the
  // profile fails the check instead of passing by default.
  EXPECT_FALSE(refused.permissions.value(QStringLiteral("READ_PHONE_NUMBERS"), true));
  EXPECT_TRUE(refused.permissions.value(QStringLiteral("READ_CONTACTS"), false)) << "the base stays";
  DeviceProfile missing;
  // An unknown name is an error that mentions the name, not a silent return to the base profile.
  EXPECT_FALSE(DeviceProfile::Load(file + QStringLiteral("#no-such-profile"), &missing, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("no-such-profile")));
  // The prompt answer is checked against the known words while parsing, so "maybe" makes the whole
  // profile fail.
  EXPECT_FALSE(DeviceProfile::FromJson(R"({"permissionPrompt":{"READ_PHONE_NUMBERS":"maybe"}})", &missing, &error));
}

TEST(SmsRetriever, TheInboxIsAskedOnlyWhileListeningAndItsSmsArrivesOnce) {
  ManualClockScope clock;
  FakePlatform platform;
  DesktopNativePlugin plugin;
  QStringList inbox{QStringLiteral("<#> テッセラ 認証コード 123456\nFA+9qCX9VSu")};
  int asks = 0;
  // The inbox is set on the class, not on the plugin object, and the function refers to local
  // variables of this test. An empty string tells the plugin that no SMS is waiting.
  DesktopNativePlugin::SetSmsInbox([&](std::function<void(const QString&)> deliver) {
    ++asks;
    deliver(inbox.isEmpty() ? QString() : inbox.takeFirst());
  });
  QStringList received;
  QObject::connect(&plugin, &NativePlugin::SmsAuthRecieveRetrieverResult,
                   [&](const QString& text) { received << text; });
  // An SMS is already waiting, yet no poll may happen before listening starts.
  clock->advance(3000);
  EXPECT_EQ(asks, 0);
  plugin.launchSmsBroadcastActivityLaunch();
  // Time for three polls: the first delivery ends the listening, so later ones must not bring a
  // second result.
  clock->advance(DesktopNativePlugin::InboxPollMs * 3);
  EXPECT_EQ(received.size(), 1);
  EXPECT_FALSE(plugin.listening());
  // Remembers the count so far instead of expecting a fixed number, since what matters is that it
  // stops growing.
  const int asked = asks;
  clock->advance(5000);
  EXPECT_EQ(asks, asked) << "no asking after the SMS came";
  plugin.DeliverSms(QStringLiteral("late"));
  EXPECT_EQ(received.size(), 1) << "an SMS while not listening goes nowhere";
  // Takes the inbox away again before the variables it refers to go out of scope.
  DesktopNativePlugin::SetSmsInbox({});
}
