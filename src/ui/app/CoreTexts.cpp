/*
 * Turns a core message into one QString, appending literal pieces and arguments as PlaceArguments
 * hands them over. CoreText looks the language up once and passes it down, so a message nested as
 * an argument is written in the same language by recursion.
 */
#include "ui/app/CoreTexts.h"

#include <QCoreApplication>

#include <string>

namespace ui {

messages::Language CoreLanguage() {
    // The translated text is itself the code: with no translation installed "en" comes back
    // unchanged, and a code that is not recognised falls back to English.
    const QString code = QCoreApplication::translate(
        "ui::CoreTexts", "en",
        "The code of this translation's language, which chooses the catalogue of the core's "
        "messages (de)");
    return messages::LanguageOfCode(code.toStdString()).value_or(messages::Language::English);
}

namespace {

void AppendCoreText(QString& out, const messages::Message& m, messages::Language language,
                    ArgBytes bytes) {
    const auto text = [&out](std::string_view piece) {
        out += QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
    };
    messages::PlaceArguments(m.id, language, text, [&](size_t n) {
        // n counts from one: with two arguments, 2 reads args[1] and 3 adds nothing.
        if (n > m.args.size()) return;
        const messages::Arg& a = m.args[n - 1];
        switch (a.kind) {
        case messages::Arg::Kind::Text:
            // Only Text arguments follow bytes. A Latin-1 "ä" is the single byte E4, which read as
            // UTF-8 would become a replacement character.
            out += bytes == ArgBytes::Latin1
                       ? QString::fromLatin1(a.text.data(), static_cast<qsizetype>(a.text.size()))
                       : QString::fromUtf8(a.text.data(), static_cast<qsizetype>(a.text.size()));
            break;
        case messages::Arg::Kind::Ordinal: {
            std::string ordinal;
            messages::AppendOrdinal(ordinal, messages::OrdinalValue(a), language);
            text(ordinal);
            break;
        }
        case messages::Arg::Kind::Inner:
            if (!a.inner.empty()) AppendCoreText(out, a.inner.front(), language, bytes);
            break;
        }
    });
}

} // namespace

QString CoreText(const messages::Message& m, ArgBytes bytes) {
    QString out;
    AppendCoreText(out, m, CoreLanguage(), bytes);
    return out;
}

} // namespace ui
