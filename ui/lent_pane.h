#pragma once
// A pane lent to a window of its own (the mini player) while its place in the main window stays
// where it was: the tabs' switches leave its visibility alone until it comes back.

#include <QVariant>
#include <QWidget>

inline constexpr char kLentOutProperty[] = "tessikLentOut";

// UI thread.
inline void SetLentOut(QWidget* pane, bool lent) { pane->setProperty(kLentOutProperty, lent); }
inline bool LentOut(const QWidget* pane) { return pane->property(kLentOutProperty).toBool(); }
