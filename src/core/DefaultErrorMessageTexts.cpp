// The built-in error texts by status code; the server's own texts win over them.
#include <QHash>
#include <QString>

#include <optional>

#include "core/PopupStack.h"

namespace {

// Builds the table on the first call and hands out the same one afterwards. The static is
// initialised by a lambda that runs once, so the loops below can add entries before the table
// becomes const. C++ guarantees that this initialisation is done once even if two threads arrive
// together.
const QHash<int, QString>& DefaultErrorMessageTexts() {
  static const QHash<int, QString> table = [] {
    // These two texts are shared by many codes. The refresh sentence is appended to the specific
    // message, so a change of its wording here reaches each entry that ends with it.
    const QString refresh = QStringLiteral("情報の更新を行ってください。");
    const QString systemError = QStringLiteral("システムエラーが発生しました。");
    // Code 0 has an entry of its own, so a lookup of 0 counts as found, unlike a code that is
    // absent from the list, such as 341 or 358. The length limits written in the texts (36, 40,
    // 255, 7 and 96 characters) are plain literals that repeat the CustomerDat limits of
    // Constants.h; if a limit changes there, the matching sentence has to be edited by hand. A
    // "\n" inside a text is part of the message.
    QHash<int, QString> t{
        {0, QString()},
        {300, QStringLiteral("認証が正しく行えませんでした。SMS送信を再度行ってください。")},
        {311, QStringLiteral("認証が失敗しました。\n再度、認証を行ってください。")},
        {312, QStringLiteral("このチケットは既に別の端末で入場済みです")},
        {313, QStringLiteral("予約番号の確認が行えませんでした。") + refresh},
        {314, QStringLiteral("電話番号の確認が行えませんでした。") + refresh},
        {321, QStringLiteral("予約番号の確認が行えませんでした。") + refresh},
        {322, QStringLiteral("電話番号の確認が行えませんでした。") + refresh},
        {323, QStringLiteral("電話番号の確認が行えませんでした。") + refresh},
        {324, QStringLiteral("チケットは登録済みです。") + refresh},
        {325, QStringLiteral("電話番号は登録済みです。") + refresh},
        {326, QStringLiteral("このチケットはリセール中です。") + refresh},
        {327, QStringLiteral("このチケットでは現在入場できません。")},
        {328, QStringLiteral("このチケットは状態が更新されました。") + refresh},
        {329, QStringLiteral("このチケットは状態が更新されました。") + refresh},
        {330, QStringLiteral("予約番号の確認が行えませんでした。") + refresh},
        {331, QStringLiteral("公演が無効です。") + refresh},
        {332, QStringLiteral("公演が中止です。") + refresh},
        {333, QStringLiteral("公演が終了です。") + refresh},
        {334, QStringLiteral("公演が無効です。") + refresh},
        {335, QStringLiteral("チケットがキャンセルされているため、入場認証に失敗しました。") + refresh},
        {336, QStringLiteral("チケットがリセールへ申し込まれているため、入場認証に失敗しました。") + refresh},
        {337, QStringLiteral("同行者割当済みのチケットが含まれています。") + refresh},
        {338, QStringLiteral("チケットが無効です。") + refresh + QString(28, QLatin1Char(' '))},
        {339, QStringLiteral("このチケットは割り当て済みです。") + refresh},
        {340, QStringLiteral("既に同一公演のチケットを持っている為、分配する事が出来ません。")},
        {342,
         QStringLiteral("端末内の電話番号が取得できなかったため、電話発信認証を行えません。チケットインフォ"
                        "メーションにお問い合わせ下さい。")},
        {343, QStringLiteral("リセール中のチケットを持っている為、分配することが出来ません。")},
        {344, QStringLiteral("同行者情報が無効です。") + refresh},
        {345,
         QStringLiteral("入力されたメールアドレスはご利用できない形式のメールアドレスです。他のアドレスでご利"
                        "用いただくようお願いします。")},
        {346,
         QStringLiteral("認証コードの送信に失敗しました。お手数ですが、もう一度メールアドレスを入力してくださ"
                        "い。")},
        {350,
         QStringLiteral("認証回数が上限に達しました。\n以下のリンクからカスタマーサポートへお問い合わせ頂くか"
                        "、来月以降改めて認証をお試しください。\n※認証可能回数は月に１回までとなり、月初に回"
                        "数はリセットされます。")},
        {357,
         QStringLiteral("正しく入力されていない項目があります。メッセージをご確認の上、もう一度ご入力してくだ"
                        "さい。")},
        {359, QStringLiteral("姓を入力してください。")},
        {360, QStringLiteral("姓は36文字以内で入力してください。")},
        {361, QStringLiteral("名を入力してください。")},
        {362, QStringLiteral("名は40文字以内で入力してください。")},
        {363, QStringLiteral("姓（カナ）を入力してください。")},
        {364, QStringLiteral("姓（カナ）は36文字以内で入力してください。")},
        {365, QStringLiteral("名（カナ）を入力してください。")},
        {366, QStringLiteral("名（カナ）は40文字以内で入力してください。")},
        {367, QStringLiteral("性別を入力してください。")},
        {368, QStringLiteral("生年月日を入力してください。")},
        {369, QStringLiteral("メールアドレスを入力してください。")},
        {370, QStringLiteral("メールアドレスは255文字以内で入力してください。")},
        {371,
         QStringLiteral("登録することができない形式のメールアドレスです。他のアドレスでお試しください。")},
        {372, QStringLiteral("郵便番号を入力してください。")},
        {373, QStringLiteral("郵便番号はハイフンなし7桁で入力してください。")},
        {374, QStringLiteral("都道府県を入力してください。")},
        {375, QStringLiteral("都道府県は96文字以内で入力してください。")},
        {376, QStringLiteral("市・郡・区を入力してください。")},
        {377, QStringLiteral("市・郡・区は96文字以内で入力してください。")},
        {378, QStringLiteral("町・村・番地を入力してください。")},
        {379, QStringLiteral("町・村・番地は96文字以内で入力してください。")},
        {380, QStringLiteral("マンション名・号室は96文字以内で入力してください。")},
        {381, QStringLiteral("入力された性別が不正です。")},
        {382, QStringLiteral("入力された生年月日が不正です。")},
        {383, QStringLiteral("姓に機種依存文字が含まれています。")},
        {384, QStringLiteral("名に機種依存文字が含まれています。")},
        {385, QStringLiteral("姓（カナ）に機種依存文字が含まれています。")},
        {386, QStringLiteral("名（カナ）に機種依存文字が含まれています。")},
        {387, QStringLiteral("都道府県に機種依存文字が含まれています。")},
        {388, QStringLiteral("市・郡・区に機種依存文字が含まれています。")},
        {389, QStringLiteral("町・村・番地に機種依存文字が含まれています。")},
        {390, QStringLiteral("お客様情報が登録されておりません。お客様情報の登録を行ってください。")},
        {391, QStringLiteral("マンション名・号室に機種依存文字が含まれています。")},
        {500, QStringLiteral("通信状況をお確かめの上再度実行してください。")},
        {501, QStringLiteral("通信が正しく行えません。電波が良好な環境で再度お試しください。")},
        {502, QStringLiteral("ファイルが正常に読み込めません。")},
    };
    // Both ends of each range are included, which gives 5, 7 and 6 codes, 18 in all, with one
    // common text. Codes between the ranges, such as 9007 or 9908, stay absent. The ranges do not
    // overlap the list above, so no insert replaces a specific message.
    for (int code = 9002; code <= 9006; ++code) t.insert(code, systemError);
    for (int code = 9901; code <= 9907; ++code) t.insert(code, systemError);
    for (int code = 9911; code <= 9916; ++code) t.insert(code, systemError);
    return t;
  }();
  // The reference stays valid after the return because the table is static.
  return table;
}

}  // namespace

// Tells "no built-in text" apart from "a text that is empty": an absent code gives nullopt, while
// a listed one gives a value even if that value is empty. For example, 312 returns its sentence
// and 341 returns nullopt, so a caller has to test the optional before reading it.
std::optional<QString> PopupStack::DefaultErrorMessageText(int code) {
  const auto& table = DefaultErrorMessageTexts();
  // The lookup goes through an iterator because value() or operator[] on a const QHash would
  // return an empty QString for an absent code and lose that difference.
  const auto it = table.constFind(code);
  if (it == table.constEnd()) return std::nullopt;
  return *it;
}
