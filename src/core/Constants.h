#pragma once
// Limits, time-outs, date patterns, colours and link settings shared by every
// subsystem. The links and the contact-form cipher values are build settings.

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>

#include "core/PinoColors.h"

namespace Constants {

// ---- Limits (integers unless stated)
inline constexpr int ApiTimeWaitSecs = 30;
inline constexpr int OnResumeReloadTIme = 30;  // minutes
inline constexpr int MaxNameLength = 100;
inline constexpr int EnableSendButtonTime = 30;
inline constexpr int UserSignUpCheckIntervalSecs = 5;
inline constexpr int UserSignUpCheckTotalSecs = 40;
inline constexpr int ErrorLogMax = 30;
inline constexpr float ToleranceTime = 5.0f;  // minutes
inline constexpr int IntervalAuthConfirmDefaultTime = 120;
inline constexpr int IntervalAuthConfirmMinTime = 1;
inline constexpr int CustomerDatUpdateIntervalMonth = 6;
inline constexpr int CustomerDatPasscodeMax = 4;
inline constexpr int CustomerDatLastNameMax = 36;
inline constexpr int CustomerDatFirstNameMax = 40;
inline constexpr int CustomerDatLastNameKanaMax = 36;
inline constexpr int CustomerDatFirstNameKanaMax = 40;
inline constexpr int CustomerDatEmailMax = 255;
inline constexpr int CustomerDatPostcodeMax = 7;
inline constexpr int CustomerDatCityMax = 96;
inline constexpr int CustomerDatTownAddressMax = 96;
inline constexpr int CustomerDatBuildingMax = 96;
inline constexpr int ReqReviewEnteredTimePlus = 10;  // minutes

// ---- Texts and lists
inline const QString seatNumDelimiter = QStringLiteral("  ");
inline const QString DateTimeMinValue = QStringLiteral("0001-01-01 00:00:00");
inline const QString DateTimeMaxValue = QStringLiteral("9999-12-31 23:59:59");
inline const QString DatTimeServerFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
inline const QString DatTimeTicketFormat = QStringLiteral("yyyy/MM/dd HH:mm:ss");
inline const QString DatTimeHeaderFormat = QStringLiteral("yyyy.MM.dd(ddd)");
inline const QString DatTimeKanjiFormatDef = QStringLiteral("yyyy年MM月dd日(ddd)");
inline const QString DatTimeKanjiFormatB = QStringLiteral("yyyy年M月dd日（ddd）");
inline const QStringList TelPrefixes{QStringLiteral("060"), QStringLiteral("070"), QStringLiteral("080"),
                                     QStringLiteral("090")};
inline const QStringList DataSIMPrefixes{QStringLiteral("020")};
inline constexpr QSize CompletionImageSize{720, 312};
inline constexpr QSize CompletionImageSizeOld{720, 520};

// ---- Web links (deployment settings)
QString LoginNoticeHereUrl();
QString TellAuthContactUrl();
// One page for Android, another for every other platform (the running one).
QString PhoneAuthContactUrl();
QString PopUpResaleGuideUrlPeriod();
QString PopUpResaleGuideUrlAnnounce();
QString TopNoTicketMessageLink0Url();
QString TopNoTicketMessageLink1Url();
QString TopNoTicketMessageLink2Url();
QString ErrorLogFAQLinkURL();
QString CustomerDatAgreementLinkUrl0();
QString CustomerDatAgreementLinkUrl1();
QString CustomerDatAgreementLinkUrl2();
QString CustomerDatAgreementLinkUrl3();
QString StoreLinkAndroid();
QString MenuUrlFaq();
QString MenuUrlPurchase();
QString MenuAppGuide();
QStringList MenuUrlTermsOfService();  // six pages, in menu order
QString ContactFormLinkUrl0();
QString ContactFormLinkUrl1();
QString ContactFormLinkUrl2();
// "/api/csform" on the production API host when the production endpoint is
// selected, otherwise on the staging API host.
QString MenuUrlContact();
// The resale site of the endpoint in force; always ends with "/".
QString ResaleDomain();
// The same for a named endpoint ("development", "staging", "production",
// "test"; anything else gives the production site).
QString ResaleDomainFor(const QString& endpoint);

// ---- Contact-form cipher parameters (32-character key, 16-character IV)
QString ContatAES_KEY();
QString ContatAES_IV();

// ---- Colours of the entry screen and of bundle tickets
inline const QColor EntryText = PinoColors::White;
inline const QColor EntryBackground0{0x03, 0x9F, 0xDC};
inline const QColor EntryBackground1 = QColor::fromRgbF(0, 0, 0, 0.4f);
inline const QColor EntryFingerPrint = PinoColors::Accent;
inline const QColor EntryCautionBG = PinoColors::Red;
inline const QColor EntryCautionText = PinoColors::White;
inline const QColor BundleText = PinoColors::White;
inline const QColor BundleBackground0 = PinoColors::Secondary;
inline const QColor BundleBackground1{0x05, 0x28, 0x1A};
inline const QColor BundleFingerPrint = PinoColors::TextStrongLight;
inline const QColor BundleCautionBG = PinoColors::TextStrongLight;
inline const QColor BundleCautionText = PinoColors::Secondary;

// The endpoint in force: "production", "staging", "development" or "test".
QString Endpoint();

}  // namespace Constants
