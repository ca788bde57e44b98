#pragma once
// Clicking an element of a pane's page as a user does: a mouse click on the view's input widget,
// which the page counts as a user's gesture (a script's element.click() is none, and opens no
// window).

#include "page_script.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QWebEngineView>

// A text as a script's string literal.
inline QString ScriptString(const QString& text)
{
    const QString array
        = QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact));
    return array.mid(1, array.size() - 2);
}

// Runs find (an expression giving the element or null) until it gives an element, scrolls it
// into view and clicks its middle. Asked again while the page gives no element or no answer (a
// page still being replaced by the next one). Gives false when none came within timeoutMs. UI
// thread.
inline bool ClickFoundElement(QWebEngineView* view, const QString& find, int timeoutMs)
{
    const QString script
        = QStringLiteral("(function () { const e = %1;"
                         " if (!e) return null; e.scrollIntoView({ block: 'center' });"
                         " const r = e.getBoundingClientRect();"
                         " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
              .arg(find);
    QVariantList point;
    const bool found = QTest::qWaitFor(
        [&] {
            point = RunScriptAndWait(view->page(), script, 2000).value_or(QVariant()).toList();
            return point.size() == 2 && view->focusProxy();
        },
        timeoutMs);
    if (!found)
        return false;
    const qreal zoom = view->zoomFactor();
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {},
        QPoint(qRound(point[0].toDouble() * zoom), qRound(point[1].toDouble() * zoom)));
    return true;
}

// Clicks the first element matching selector. UI thread.
inline bool ClickElement(QWebEngineView* view, const QString& selector, int timeoutMs = 15000)
{
    return ClickFoundElement(
        view, QStringLiteral("document.querySelector(%1)").arg(ScriptString(selector)), timeoutMs);
}

// Lays a link to address that asks for a new window over the top left of the page and clicks
// it as a user does: what a site's target=_blank link is. UI thread.
inline bool ClickNewWindowLink(QWebEngineView* view, const QString& address, int timeoutMs = 15000)
{
    return ClickFoundElement(view,
        QStringLiteral("(function () { if (!document.body) return null;"
                       " let a = document.getElementById('tessik-test-link');"
                       " if (!a) { a = document.createElement('a'); a.id = 'tessik-test-link';"
                       " a.target = '_blank'; a.textContent = 'link';"
                       " a.style.cssText = 'position:fixed;left:0;top:0;width:200px;height:100px;"
                       "z-index:2147483647;background:#ddd;display:block';"
                       " document.body.appendChild(a); }"
                       " a.href = %1; return a; })()")
            .arg(ScriptString(address)),
        timeoutMs);
}
