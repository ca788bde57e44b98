#pragma once
// Running a script in a page and waiting for its answer.

#include <QTest>
#include <QVariant>
#include <QWebEnginePage>

#include <memory>
#include <optional>

// The script's result, or nothing when the page gave none within timeoutMs. An answer that
// comes after this has given up lands in state of its own, never on a stack that has returned.
// UI thread.
inline std::optional<QVariant> RunScriptAndWait(
    QWebEnginePage* page, const QString& script, int timeoutMs)
{
    auto answer = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, timeoutMs))
        return std::nullopt;
    return *answer;
}
