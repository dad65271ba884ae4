/*
 * Turns build-time settings into the QString values that other code asks for. Most functions
 * convert one setting and return it. The contact page, the resale site and the cipher values also
 * depend on Endpoint(), which they compare, case-sensitively, with fixed names. Nothing is cached,
 * so each call builds its result again from the settings.
 */
#include "core/Constants.h"

#include "BuildSettings.h"
#include "platform/PhoneInfo.h"

namespace Constants {

namespace {
// Decodes as UTF-8, so a setting may hold non-ASCII text; the result is a copy that does not point
// into the setting.
QString s(const char* text) {
  return QString::fromUtf8(text);
}
}  // namespace

QString Endpoint() {
  return s(BuildSettings::Endpoint);
}

QString LoginNoticeHereUrl() {
  return s(BuildSettings::LinkLoginNoticeHere);
}
QString TellAuthContactUrl() {
  return s(BuildSettings::LinkTellAuthContact);
}
QString PhoneAuthContactUrl() {
  // The platform is tested at run time, on each call, so both links have to be present in one
  // build.
  return PhoneInfo::IsAndroid() ? s(BuildSettings::LinkPhoneAuthContactAndroid)
                                : s(BuildSettings::LinkPhoneAuthContactOther);
}
QString PopUpResaleGuideUrlPeriod() {
  return s(BuildSettings::LinkResaleGuidePeriod);
}
QString PopUpResaleGuideUrlAnnounce() {
  return s(BuildSettings::LinkResaleGuideAnnounce);
}
QString TopNoTicketMessageLink0Url() {
  return s(BuildSettings::LinkTopNoTicket[0]);
}
QString TopNoTicketMessageLink1Url() {
  return s(BuildSettings::LinkTopNoTicket[1]);
}
QString TopNoTicketMessageLink2Url() {
  return s(BuildSettings::LinkTopNoTicket[2]);
}
QString ErrorLogFAQLinkURL() {
  return s(BuildSettings::LinkErrorLogFaq);
}
QString CustomerDatAgreementLinkUrl0() {
  return s(BuildSettings::LinkCustomerAgreement[0]);
}
QString CustomerDatAgreementLinkUrl1() {
  return s(BuildSettings::LinkCustomerAgreement[1]);
}
QString CustomerDatAgreementLinkUrl2() {
  return s(BuildSettings::LinkCustomerAgreement[2]);
}
QString CustomerDatAgreementLinkUrl3() {
  return s(BuildSettings::LinkCustomerAgreement[3]);
}
QString StoreLinkAndroid() {
  return s(BuildSettings::LinkStoreAndroid);
}
QString MenuUrlFaq() {
  return s(BuildSettings::LinkMenuFaq);
}
QString MenuUrlPurchase() {
  return s(BuildSettings::LinkMenuPurchase);
}
QString MenuAppGuide() {
  return s(BuildSettings::LinkMenuAppGuide);
}
QStringList MenuUrlTermsOfService() {
  QStringList list;
  // Walks the whole array, so the array's order and length decide the menu's pages.
  for (const char* url : BuildSettings::LinkMenuTerms) list << s(url);
  return list;
}
QString ContactFormLinkUrl0() {
  return s(BuildSettings::LinkContactForm[0]);
}
QString ContactFormLinkUrl1() {
  return s(BuildSettings::LinkContactForm[1]);
}
QString ContactFormLinkUrl2() {
  return s(BuildSettings::LinkContactForm[2]);
}

QString MenuUrlContact() {
  // Two hosts serve four endpoints: "development" and "test" also go to the staging host.
  const char* host =
      Endpoint() == QLatin1String("production") ? BuildSettings::HostProduction : BuildSettings::HostStaging;
  return QStringLiteral("https://") + s(host) + QStringLiteral("/api/csform");
}

// An unknown name falls through to the production site, the reverse of MenuUrlContact(), where an
// unknown endpoint goes to staging.
QString ResaleDomainFor(const QString& endpoint) {
  QString domain;
  if (endpoint == QLatin1String("development"))
    domain = s(BuildSettings::ResaleDomainDevelopment);
  else if (endpoint == QLatin1String("staging"))
    domain = s(BuildSettings::ResaleDomainStaging);
  else if (endpoint == QLatin1String("test"))
    domain = s(BuildSettings::ResaleDomainTest);
  else
    domain = s(BuildSettings::ResaleDomainProduction);
  // Adds the slash just when the setting lacks it, so callers can append a path directly: "host"
  // and "host/" both give "host/".
  if (!domain.endsWith(QLatin1Char('/'))) domain += QLatin1Char('/');
  return domain;
}

QString ResaleDomain() {
  return ResaleDomainFor(Endpoint());
}

// Uses the same production test as ContatAES_IV(), which keeps key and IV a matching pair; change
// both conditions together.
QString ContatAES_KEY() {
  return Endpoint() == QLatin1String("production") ? s(BuildSettings::ContactAesKeyProduction)
                                                   : s(BuildSettings::ContactAesKeyOther);
}

QString ContatAES_IV() {
  return Endpoint() == QLatin1String("production") ? s(BuildSettings::ContactAesIvProduction)
                                                   : s(BuildSettings::ContactAesIvOther);
}

}  // namespace Constants
