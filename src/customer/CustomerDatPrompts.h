#pragma once
// The prompts that stand before the customer-data modal and the contact
// form: the customer-data agreement (accepted once before data are first
// entered), the update prompt (are the stored data still right?) and the
// contact-form agreement. Each runs its positive or negative callback once.

#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <functional>

#include "core/PopupOverlay.h"
#include "net/APIRecords.h"

class ModalCustomerDat;

// What the three prompts share: callbacks, the close button and the back key.
class CustomerDatPrompt : public PopupOverlay {
  Q_OBJECT
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(bool closeVisible READ closeVisible NOTIFY changed)
 public:
  using Callback = std::function<void()>;
  using PopupOverlay::PopupOverlay;

  void Show(Callback positiveCallback, Callback negativeCallback);
  QString title() const { return title_; }
  bool closeVisible() const { return closeVisible_; }

  Q_INVOKABLE void CloseTapped();
  void BackgroundTapped() override;
  bool HistoryClose() override;
  // Opens a link of the prompt (https only, through the popup stack's services).
  Q_INVOKABLE void OpenLink(const QString& url);

 Q_SIGNALS:
  void changed();

 protected:
  // Runs at most once per button; a repeated tap is logged and ignored.
  bool FirstTap(const char* button);
  virtual void OnShow() {}

  QString title_;
  bool closeVisible_ = true;
  Callback positive_, negative_;

 private:
  QStringList tapped_;
};

class ScreenCustomerDatAgreement : public CustomerDatPrompt {
  Q_OBJECT
  Q_PROPERTY(QString message READ message CONSTANT)
  Q_PROPERTY(QString protectionText READ protectionText CONSTANT)
  Q_PROPERTY(QString personalText READ personalText CONSTANT)
  Q_PROPERTY(QVariantList links READ links CONSTANT)  // [{caption, url}], the first after the message
  Q_PROPERTY(QString primaryTitle READ primaryTitle CONSTANT)
  Q_PROPERTY(QString agreeTitle READ agreeTitle CONSTANT)
  Q_PROPERTY(bool agreed READ agreed NOTIFY changed)
 public:
  // Opens the modal at a step with the prompt's callbacks (set by the wiring;
  // tests replace it).
  static std::function<void(PopupStack*, int step, Callback, Callback)>& OpenModal();

  explicit ScreenCustomerDatAgreement(PopupStack* stack);
  QUrl templateUrl() const override;

  Q_INVOKABLE void SetAgreed(bool agreed);
  Q_INVOKABLE void PrimaryTapped();

  QString message() const { return message_; }
  QString protectionText() const { return protection_; }
  QString personalText() const { return personal_; }
  QVariantList links() const { return links_; }
  QString primaryTitle() const;
  QString agreeTitle() const;
  bool agreed() const { return agreed_; }

 private:
  QString message_, protection_, personal_;
  QVariantList links_;
  bool agreed_ = false;
};

class ScreenCustomerDatUpdate : public CustomerDatPrompt {
  Q_OBJECT
  Q_PROPERTY(bool dataVisible READ dataVisible NOTIFY changed)
  Q_PROPERTY(QVariantList dataRows READ dataRows NOTIFY changed)
  Q_PROPERTY(QStringList buttonTitles READ buttonTitles CONSTANT)
 public:
  // Fetches the stored customer data ("user/info" by default; tests replace it).
  using Fetch = std::function<void(std::function<void(const Wire::ResponseCD&)>)>;
  static Fetch& FetchData();

  explicit ScreenCustomerDatUpdate(PopupStack* stack);
  QUrl templateUrl() const override;

  Q_INVOKABLE void EmailTapped();
  Q_INVOKABLE void InputTapped();
  Q_INVOKABLE void NoChangeTapped();

  bool dataVisible() const { return dataVisible_; }
  QVariantList dataRows() const;
  QStringList buttonTitles() const;

 protected:
  void OnShow() override;

 private:
  void openModalAt(int step, const char* button);
  bool dataVisible_ = false;
};

class PopupAgreementContact : public CustomerDatPrompt {
  Q_OBJECT
  Q_PROPERTY(QVariantList blocks READ blocks CONSTANT)  // [{text} or {caption, url}], in order
  Q_PROPERTY(QString primaryTitle READ primaryTitle CONSTANT)
 public:
  explicit PopupAgreementContact(PopupStack* stack);
  QUrl templateUrl() const override;
  Q_INVOKABLE void PrimaryTapped();
  QVariantList blocks() const { return blocks_; }
  QString primaryTitle() const;

 private:
  QVariantList blocks_;
};

namespace CustomerDatPrompts {
// Shown through the popup stack at the default precedence.
ScreenCustomerDatAgreement* ShowAgreement(PopupStack* stack, CustomerDatPrompt::Callback positive = {},
                                          CustomerDatPrompt::Callback negative = {});
ScreenCustomerDatUpdate* ShowUpdate(PopupStack* stack, CustomerDatPrompt::Callback positive = {},
                                    CustomerDatPrompt::Callback negative = {});
PopupAgreementContact* ShowContactAgreement(PopupStack* stack, CustomerDatPrompt::Callback positive = {},
                                            CustomerDatPrompt::Callback negative = {});
// The data view rows of the stored customer data (label, value).
QVariantList DataRows();
}  // namespace CustomerDatPrompts
