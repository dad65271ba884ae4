/*
 * Holds the texts of a message with two titles and three links, and opens a link's address when
 * its button is tapped. The texts are looked up once, at construction, while each address is
 * fetched at the tap. When the message appears, a delayed callback switches the links' shown flag
 * off and on again.
 */
#include "tickets/NoTicketMessage.h"

#include "core/Constants.h"
#include "core/LanguageContoller.h"
#include "core/TimeSource.h"
#include "platform/BindingAndroidIos.h"

NoTicketMessage::NoTicketMessage(QObject* parent) : QObject(parent) {
  lead = LanguageContoller::Get(QStringLiteral("TopNoTicketMessageLead"));
  title0 = LanguageContoller::Get(QStringLiteral("TopNoTicketMessageTitle0"));
  sentence0 = LanguageContoller::Get(QStringLiteral("TopNoTicketMessageSentence0"));
  sentence1 = LanguageContoller::Get(QStringLiteral("TopNoTicketMessageSentence1"));
  link0Text = LanguageContoller::Get(QStringLiteral("TopNoTicketMessageLink0Text"));
  link1Text = LanguageContoller::Get(QStringLiteral("TopNoTicketMessageLink1Text"));
  title1 = LanguageContoller::Get(QStringLiteral("TopNoTicketMessageTitle1"));
  sentence2 = LanguageContoller::Get(QStringLiteral("TopNoTicketMessageSentence2"));
  link2Text = LanguageContoller::Get(QStringLiteral("TopNoTicketMessageLink2Text"));
}

void NoTicketMessage::LinkBtnOnTap0() {
  BindingAndroidIos::OpenURL(Constants::TopNoTicketMessageLink0Url());
}
void NoTicketMessage::LinkBtnOnTap1() {
  BindingAndroidIos::OpenURL(Constants::TopNoTicketMessageLink1Url());
}
void NoTicketMessage::LinkBtnOnTap2() {
  BindingAndroidIos::OpenURL(Constants::TopNoTicketMessageLink2Url());
}

void NoTicketMessage::Appeared() {
  TimeSource::instance().after(16, this, [this] {
    // Going through false gives listeners a real change to true even when the flag was already
    // true from an earlier appearance. Each value needs its own signal, since a listener reads the
    // flag as it stands at that moment.
    linksShown_ = false;
    Q_EMIT linksShownChanged();
    linksShown_ = true;
    Q_EMIT linksShownChanged();
  });
}
