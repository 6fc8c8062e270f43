#pragma once

class QTabWidget;

// The main window's tab widgets, handed to the modules for their pages.
struct UiParams
{
    QTabWidget* left = nullptr;
    QTabWidget* right = nullptr;
    QTabWidget* bottom = nullptr;
};
