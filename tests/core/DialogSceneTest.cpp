// The dialog templates loaded offscreen: every family renders without QML
// warnings, its buttons neither overlap nor leave the card, no text is cut
// off, and a tap on a rendered button reaches the behaviour. Each family is
// written to build/screenshots/ for review.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <functional>
#include <memory>

#include "core/PopupLayers.h"
#include "core/PopupStack.h"
#include "core/ScreenError.h"
#include "core/ScreenInfoScroll.h"
#include "core/ScreenLoading.h"
#include "core/ShortMessageScreen.h"
#include "support/DialogFamilies.h"
#include "support/ManualClock.h"
#include "support/SceneHarness.h"

namespace {

// The software renderer grabs offscreen windows without a GPU; it can only be chosen once.
void UseSoftwareRenderer() {
  // A function-local static is initialised once per process, so several suites can call this
  // function while the renderer is set a single time.
  static const bool chosen = [] {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
  }();
  Q_UNUSED(chosen);
}

// The phone sizes every dialog is checked and drawn at (window pixels).
constexpr QSize kPhones[] = {QSize(390, 844), QSize(320, 568)};

// Shows one overlay's template at a time in a bare window, without the application's layers. A
// test opens a dialog on the stack, passes it to Load(), and then measures or taps the rendered
// items.
class DialogSceneTest : public testing::Test {
 protected:
  // The renderer has to be chosen before the first window is constructed. The window is a member
  // here, so even the constructor body would be too late.
  static void SetUpTestSuite() { UseSoftwareRenderer(); }

  DialogSceneTest() {
    // Kept, because the tap tests read these lines to see which handler a tap reached.
    stack.services.log = [this](const QString& line) { logLines << line; };
    stack.services.debugLog = [](const QString&) {};
    window.resize(kPhones[0]);
    window.setColor(QColor("#E5E5E5"));
  }

  // Loads overlay's template into the window at the canvas scale.
  QQuickItem* Load(QObject* overlay, const QUrl& templateUrl) {
    QQmlComponent component(&engine, templateUrl);
    if (component.isError()) ADD_FAILURE() << component.errorString().toStdString();
    // The dialog is handed over as an initial property, so the template's bindings find it on
    // their first evaluation. After a compile error nothing is created and the function returns
    // null, which callers must assert on.
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{"dialog", QVariant::fromValue(overlay)}}));
    auto* item = qobject_cast<QQuickItem*>(object.release());
    if (!item) return nullptr;
    // Both parents are needed: the QObject parent owns the item and deletes it with the window,
    // the parent item makes it part of the drawn scene.
    item->setParent(window.contentItem());
    item->setParentItem(window.contentItem());
    // Has to follow the parenting, since ResizeTo() reaches only the children of the content item.
    ResizeTo(window.size());
    window.show();
    return item;
  }

  // The window at `size`, every loaded template laid out 750 units across
  // and scaled to it, as the application's canvas does.
  void ResizeTo(QSize size) {
    window.resize(size);
    // At 390x844 the scale is 0.52 and the template is about 1623 units high; at 320x568 it is
    // about 0.427 and the height 1331.25. The smaller phone therefore has less room in both
    // directions.
    const double scale = size.width() / 750.0;
    for (QQuickItem* item : window.contentItem()->childItems()) {
      item->setWidth(750);
      item->setHeight(size.height() / scale);
      // Items scale around their centre by default, which would move the shrunken template away
      // from the window's corner.
      item->setTransformOrigin(QQuickItem::TopLeft);
      item->setScale(scale);
    }
  }

  // name-390x844.png and name-320x568.png; the window returns to the first size.
  void Screenshot(const QString& name) {
    const QString dir = QStringLiteral(TESSERA_BINARY_DIR "/screenshots");
    QDir().mkpath(dir);
    for (QSize size : kPhones) {
      ResizeTo(size);
      const QImage image = window.grabWindow();
      ASSERT_FALSE(image.isNull());
      EXPECT_TRUE(image.save(QStringLiteral("%1/%2-%3x%4.png").arg(dir, name).arg(size.width()).arg(size.height())));
    }
    ResizeTo(kPhones[0]);
  }

  // Walks the visual tree and collects the visible items of that name in tree order. An item under
  // a hidden parent counts as not visible, so buttons a layout switches off are left out.
  static QList<QQuickItem*> Named(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (item->objectName() == name && item->isVisible()) found << item;
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(root);
    return found;
  }

  // Mapping to the scene applies the canvas scale, so the result is in window pixels: 100 units
  // become 52 px on the wider phone.
  static QRectF SceneRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  }

  static bool InsideFlickable(QQuickItem* item) {
    // Compared by class name, because Qt declares the type in a private header only.
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem())
      if (p->inherits("QQuickFlickable")) return true;
    return false;
  }

  // Buttons inside the card, apart from each other; every visible text whole.
  void ExpectSoundLayout(QQuickItem* root) {
    const auto cards = Named(root, "dialogCard");
    // Everything below is measured against this one card. The ASSERT leaves only this function, so
    // the calling test goes on.
    ASSERT_EQ(cards.size(), 1);
    const QRectF card = SceneRect(cards[0]);
    EXPECT_TRUE(QRectF(0, 0, window.width(), window.height()).contains(card)) << "card leaves the window";
    auto buttons = Named(root, "dialogButton");
    buttons += Named(root, "closeButton");
    for (int i = 0; i < buttons.size(); ++i) {
      const QRectF a = SceneRect(buttons[i]);
      // Half a pixel of tolerance absorbs the rounding that the scale brings.
      EXPECT_TRUE(card.adjusted(-0.5, -0.5, 0.5, 0.5).contains(a)) << "button outside the card";
      // Starting at i + 1 compares each pair once. Rectangles that merely share an edge do not
      // intersect, so buttons may touch.
      for (int j = i + 1; j < buttons.size(); ++j)
        EXPECT_FALSE(a.intersects(SceneRect(buttons[j]))) << "buttons " << i << " and " << j << " overlap";
    }
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      // Leaves out the whole subtree, as nothing below a hidden item is drawn or can be tapped.
      if (!item->isVisible()) return;
      if (item->inherits("QQuickMouseArea")) {
        // A finger's size: 44 px square at least.
        const QRectF target = SceneRect(item);
        // The limit is in window pixels, so the narrow phone decides: 44 px are about 85 template
        // units at a width of 390, but just over 103 at 320.
        EXPECT_GE(target.width(), 44) << "touch target of " << item->parentItem()->objectName().toStdString();
        EXPECT_GE(target.height(), 44) << "touch target of " << item->parentItem()->objectName().toStdString();
      }
      if (item->inherits("QQuickText")) {
        // Outside text is never read as markup.
        EXPECT_EQ(item->property("textFormat").toInt(), int(Qt::PlainText))
            << item->property("text").toString().toStdString();
        // Text reports itself as truncated when it was elided or ran out of lines, which the
        // positions checked below would not show.
        EXPECT_FALSE(item->property("truncated").toBool()) << item->property("text").toString().toStdString();
        // Text in a scrolling area may reach past the card, since the reader can scroll to it.
        if (!InsideFlickable(item)) {
          const QRectF text = SceneRect(item);
          EXPECT_LE(text.bottom(), card.bottom() + 0.5) << item->property("text").toString().toStdString();
          EXPECT_GE(text.top(), card.top() - 0.5) << item->property("text").toString().toStdString();
        }
      }
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(cards[0]);
  }

  // Taps the centre of item through the window, as a finger would.
  void Tap(QQuickItem* item) {
    // The click is sent to the window, not to the item, so anything lying over the button would
    // receive it instead, as on a phone.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
  }

  ManualClockScope clock;
  PopupStack stack;
  QQmlEngine engine;
  // Members are destroyed in reverse order: the window takes its loaded items with it before the
  // engine and the dialogs they are bound to go.
  QQuickWindow window;
  QStringList logLines;
};

const QString kMessage = QStringLiteral(
    "同行者へチケットを分配します。分配したチケットは、受け取り前であれば取り消すことができます。");
using Family = DialogFamily;

class DialogFamilies : public DialogSceneTest, public testing::WithParamInterface<Family> {};

// Takes each family through the same steps on a fresh stack: open it, load the template the
// overlay itself names, let it fade in, then check the layout at both phone sizes. The size is
// changed on the loaded item, so bindings also have to follow a resize.
TEST_P(DialogFamilies, RendersWithButtonsApartAndTextWhole) {
  PopupOverlay* overlay = GetParam().show(stack);
  ASSERT_NE(overlay, nullptr);
  QQuickItem* root = Load(overlay, overlay->templateUrl());
  ASSERT_NE(root, nullptr);
  clock->advance(1000);  // a fading popup has faded in
  for (QSize size : kPhones) {
    SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
    ResizeTo(size);
    ExpectSoundLayout(root);
  }
  Screenshot(QString::fromLatin1(GetParam().name));
}

// The family name serves as test name and as screenshot file name. GoogleTest requires such names
// to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Popup, DialogFamilies, testing::ValuesIn(DialogFamily::All()),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

TEST_F(DialogSceneTest, TapOnTheRenderedPrimaryButtonReachesTheDialogOnce) {
  int runs = 0;
  ScreenInfo* info = stack.ShowInfoScreen(
      QStringLiteral("確認"), kMessage, ScreenInfo::ONE_AND_NO_CLOSE, [&] { ++runs; }, {},
      /*yesWithHide=*/false);
  QQuickItem* root = Load(info, info->templateUrl());
  ASSERT_NE(root, nullptr);
  const auto buttons = Named(root, "dialogButton");
  ASSERT_EQ(buttons.size(), 1);
  Tap(buttons[0]);
  // The second tap comes at the same moment of the manual clock, like a hasty double tap; the
  // callback must still have run only once.
  Tap(buttons[0]);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(logLines.contains(QStringLiteral("W_Tap!: ScreenInfo PrimaryTapped")));
}

// Covers the dialog that must stay. The log line matters as much as the count: it proves that the
// tap at the corner was received and declined, where a tap that hit nothing would also leave the
// dialog open.
TEST_F(DialogSceneTest, TapOnTheDimmedBackgroundClosesOnlyAClosableDialog) {
  ScreenInfo* info = stack.ShowInfoScreen(QStringLiteral("確認"), kMessage, ScreenInfo::ONE_AND_NO_CLOSE);
  QQuickItem* root = Load(info, info->templateUrl());
  ASSERT_NE(root, nullptr);
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(stack.PopupScreens().size(), 1);
  EXPECT_TRUE(logLines.contains(QStringLiteral("Tapped")));
}

// A picture only; the card and button checks of the dialogs are not applied to this overlay.
TEST_F(DialogSceneTest, LoadingOverlayRenders) {
  stack.ShowLoadingScreen(QStringLiteral("チケット情報を取得しています"),
                          QStringLiteral("しばらくお待ちください"));
  ScreenLoading* loading = stack.currentLoadingScreen();
  QQuickItem* root = Load(loading, loading->templateUrl());
  ASSERT_NE(root, nullptr);
  Screenshot(QStringLiteral("loading"));
}

TEST_F(DialogSceneTest, ShortMessageDropsInToItsRestPositionAndLeaves) {
  stack.ShowShortMessageScreen(QStringLiteral("同行者へチケットを分配しました。"));
  ShortMessageScreen* message = stack.currentShortMessageScreen();
  QQuickItem* root = Load(message, message->templateUrl());
  ASSERT_NE(root, nullptr);
  // value(0) gives null for an empty list, so a template without a visible card fails the
  // assertion below instead of reading out of range.
  QQuickItem* card = Named(root, "dialogCard").value(0);
  ASSERT_NE(card, nullptr);
  // The clock has not moved since the message was shown, so this is the first position: even the
  // card's lower edge lies above the window.
  EXPECT_LT(SceneRect(card).bottom(), 0) << "starts above the top edge";
  clock->advance(1100);
  EXPECT_GT(SceneRect(card).top(), 0);
  // Possible only after the clock was advanced, since the check demands a card that lies wholly
  // inside the window.
  ExpectSoundLayout(root);
  Screenshot(QStringLiteral("short_message"));
}

}  // namespace

namespace {

// Unnamed namespaces of one source file are the same namespace, so this names the function defined
// above and no second one.
void UseSoftwareRenderer();

// The application window with its overlay layers, the overlays placed by PopupLayers.
class PopupLayersSceneTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { UseSoftwareRenderer(); }

  PopupLayersSceneTest() {
    stack.services.debugLog = [](const QString&) {};
    stack.services.log = [](const QString&) {};
    engine.load(QUrl(QStringLiteral("qrc:/qml/app/Main.qml")));
    // If Main.qml does not load there is no root object and the window stays null; the test
    // asserts on it before use.
    window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    // PopupLayers finds its layers by object name in the window. The lookup answers null without a
    // window, so constructing the fixture cannot crash on a failed load.
    layers = new PopupLayers(&stack, [this](const QString& name) {
      return window ? window->findChild<QQuickItem*>(name) : nullptr;
    });
  }

  // Gives null when the overlay has no item or its template has no such button. The search
  // includes hidden buttons and takes the first one found.
  QQuickItem* ButtonOf(QObject* overlay) {
    QQuickItem* item = layers->ItemFor(overlay);
    return item ? item->findChild<QQuickItem*>(QStringLiteral("dialogButton")) : nullptr;
  }

  ManualClockScope clock;
  PopupStack stack;
  QQmlApplicationEngine engine;
  QPointer<QQuickWindow> window;
  PopupLayers* layers = nullptr;
};

// Each overlay keeps an item of its own while it waits; rank decides which one is visible. The
// error arrives second and covers the information dialog, whose item must survive and come back
// once the error is confirmed.
TEST_F(PopupLayersSceneTest, OnlyTheBestOverlayIsOnScreenAndTheOneBehindReturns) {
  ASSERT_TRUE(window);
  ScreenInfo* info = stack.ShowInfoScreen(
      QStringLiteral("お知らせ"), QStringLiteral("チケット情報を更新しました。"), ScreenInfo::ONE_AND_CLOSE);
  ScreenError* error = stack.ShowErrorScreen(501);
  // Guarded pointers, because closing an overlay may delete its item while the test still holds
  // it.
  QPointer<QQuickItem> infoItem = layers->ItemFor(info);
  QPointer<QQuickItem> errorItem = layers->ItemFor(error);
  ASSERT_TRUE(infoItem && errorItem);
  EXPECT_EQ(infoItem->parentItem()->objectName(), QStringLiteral("PopupLayer"));
  EXPECT_FALSE(infoItem->isVisible());
  EXPECT_TRUE(errorItem->isVisible());
  const QImage shot = window->grabWindow();
  QDir().mkpath(QStringLiteral(TESSERA_BINARY_DIR "/screenshots"));
  shot.save(QStringLiteral(TESSERA_BINARY_DIR "/screenshots/stack_error_over_info.png"));

  QQuickItem* ok = ButtonOf(error);
  ASSERT_NE(ok, nullptr);
  const QPointF centre = ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2));
  QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
  // Either outcome is right, as the item is hidden at once but its deletion may still be pending.
  EXPECT_TRUE(errorItem.isNull() || !errorItem->isVisible());
  ASSERT_FALSE(infoItem.isNull());
  EXPECT_TRUE(infoItem->isVisible());

  // Each dialog gets the template of its own layout.
  ScreenInfo* two = stack.ShowInfoTwoBtnScreen(QStringLiteral("確認"), QStringLiteral("分配しますか"),
                                               ScreenInfo::TWO_AND_CLOSE, {}, {}, {}, true, {},
                                               QStringLiteral("分配する"), QStringLiteral("やめる"));
  // Removes the first information dialog, behind which the two-button one has been waiting.
  stack.HideInfoScreen();
  QQuickItem* twoItem = layers->ItemFor(two);
  ASSERT_NE(twoItem, nullptr);
  EXPECT_TRUE(twoItem->isVisible());
  int visibleButtons = 0;
  // findChildren also returns hidden buttons, so the visible ones are counted. The close button
  // has an object name of its own and does not add to the two.
  for (auto* b : twoItem->findChildren<QQuickItem*>(QStringLiteral("dialogButton")))
    visibleButtons += b->isVisible() ? 1 : 0;
  EXPECT_EQ(visibleButtons, 2);

  stack.ShowLoadingScreen(QStringLiteral("読み込み中"));
  QPointer<QQuickItem> loadingItem = layers->ItemFor(stack.currentLoadingScreen());
  ASSERT_NE(loadingItem, nullptr);
  // Loading has a layer separate from the dialogs.
  EXPECT_EQ(loadingItem->parentItem()->objectName(), QStringLiteral("LoadingLayer"));
  stack.HideLoadingScreen();
  ASSERT_FALSE(loadingItem.isNull());
  EXPECT_FALSE(loadingItem->isVisible()) << "hidden at once, deleted later";
}

}  // namespace

namespace {

// Unlike the fixture above, nothing here creates PopupLayers: installing the stack on a controller
// that has a window must be enough to get dialogs drawn.
TEST(PopupInApplicationWindow, InstalledStackShowsItsDialogsInTheWindowsPopupLayer) {
  // Comes before the harness, which creates the window.
  UseSoftwareRenderer();
  SceneHarness::Options options;
  options.withWindow = true;
  SceneHarness harness(options);
  ASSERT_NE(harness.window(), nullptr);
  PopupStack& stack = PopupStack::Install(harness.sc());
  stack.services.debugLog = [](const QString&) {};
  ScreenError* error = stack.ShowErrorScreen(501);
  auto* layer = harness.window()->findChild<QQuickItem*>(QStringLiteral("PopupLayer"));
  ASSERT_NE(layer, nullptr);
  QQuickItem* shown = nullptr;
  // The item is recognised by the dialog bound to it, so the check does not depend on how many
  // items the layer holds.
  for (QQuickItem* child : layer->childItems())
    if (child->property("dialog").value<QObject*>() == error) shown = child;
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  // The back key answers with the dialog's OK.
  harness.sc().NavigatinBarBack(true);
  // The item can still be read here because no deferred delete has been delivered since the dialog
  // closed.
  EXPECT_FALSE(shown->isVisible());
  EXPECT_TRUE(stack.PopupScreens().isEmpty());
}

}  // namespace
