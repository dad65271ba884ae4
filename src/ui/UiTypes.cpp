/*
 * Makes the C++ screens and widgets usable in QML layouts, as version 1.0 of a single import. The
 * hook at the end has Qt run the registration while the application object is being constructed,
 * ahead of layouts loaded later. A direct call is also allowed: a static flag turns repeats into
 * no-ops. Text types come from their own function, called first.
 */
#include "ui/UiTypes.h"

#include <QQmlEngine>

#include "core/JaLineBreaks.h"
#include "core/MarouScene.h"
#include "core/PinoEnums.h"
#include "ui/Balloons.h"
#include "ui/Buttons.h"
#include "ui/Header.h"
#include "ui/MarouScreen.h"
#include "ui/ScrollAndShowShadow.h"

void RegisterUiTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterTextTypes();  // JaLabel
  constexpr const char* uri = "Tessera.Behaviour";
  qmlRegisterType<MarouScreen>(uri, 1, 0, "MarouScreen");
  qmlRegisterType<Header>(uri, 1, 0, "Header");
  qmlRegisterType<ButtonText2>(uri, 1, 0, "ButtonText2");
  qmlRegisterType<ButtonCheckLarge>(uri, 1, 0, "ButtonCheckLarge");
  qmlRegisterType<ButtonWithText>(uri, 1, 0, "ButtonWithText");
  qmlRegisterType<ButtonCheckBox>(uri, 1, 0, "ButtonCheckBox");
  qmlRegisterType<ButtonSwitch>(uri, 1, 0, "ButtonSwitch");
  qmlRegisterType<ButtonInputField>(uri, 1, 0, "ButtonInputField");
  qmlRegisterType<TextBox>(uri, 1, 0, "TextBox");
  qmlRegisterType<BalloonHint>(uri, 1, 0, "BalloonHint");
  qmlRegisterType<BalloonFlip>(uri, 1, 0, "BalloonFlip");
  qmlRegisterType<ScrollAndShowShadow>(uri, 1, 0, "ScrollAndShowShadow");
  // Layouts may name this type, for instance for a property, but declaring one is an error that
  // shows the given text.
  qmlRegisterUncreatableType<TapRipple>(uri, 1, 0, "TapRipple", QStringLiteral("owned by a widget"));
  // Layouts read scenes and the shared enumerations by name (B.MarouScene.Top).
  qmlRegisterUncreatableMetaObject(MarouScenes::staticMetaObject, uri, 1, 0, "MarouScene",
                                   QStringLiteral("an enumeration"));
  // A namespace has no instances, so only its meta-object is registered, for its enumerators.
  qmlRegisterUncreatableMetaObject(PinoEnums::staticMetaObject, uri, 1, 0, "PinoEnums",
                                   QStringLiteral("enumerations"));
}

// Every screen and widget needs the types before its first layout loads.
Q_COREAPP_STARTUP_FUNCTION(RegisterUiTypes)
