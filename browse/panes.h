#pragma once
// The four browser panes on one rectangle and the tabs that switch between them.

#include <QString>

// A file page of the program directory ("tv/tv.htm") as an address a pane can be given.
QString LocalPageAddress(const QString& relativePath);

// Each switch writes its row of the pane state table, column by column. UI thread.
void ShowMainPane();
void ShowPlayPane();
void ShowTvPane();
void ShowNewsPane();

void OnPlayTabClick();
void OnMoviesTabClick();
void OnTvTabClick();
void OnNewsTabClick();
