#pragma once
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QScreen;
class QWidget;

// One monitor: its handle, full rectangle and work area (without docked bars), in pixels of
// the virtual desktop (the primary monitor's top-left corner is 0, 0).
struct clsMonitor {
    qint32 Handle = 0;
    qint32 Height = 0, Width = 0;
    qint32 Left = 0, Right = 0, Top = 0, Bottom = 0;
    qint32 WorkLeft = 0, WorkRight = 0, WorkTop = 0, WorkBottom = 0;
    QRect Rect() const { return QRect(Left, Top, Width, Height); }
};

// The monitors of the desktop, numbered as the customer display counts them: the desktop is
// probed on a grid of 640 x 480 cells, row by row from the top and left to right, and each
// monitor takes the next number the first time a cell centre falls on it (a monitor left of
// the primary on the same rows comes first; one above it comes before it). Built when made and
// again by Refresh. UI thread only.
class clsMonitors {
public:
    enum { MONITOR_DEFAULTTONULL = 0, MONITOR_DEFAULTTOPRIMARY = 1 };
    // A monitor as the system gives it (first in the list: the primary).
    struct Ecra {
        qint32 handle = 0;
        QRect geometria;
        QRect trabalho;
        QScreen* ecra = nullptr;
    };
    using Fonte = std::function<std::vector<Ecra>()>;

    // The application's screens (QGuiApplication), handles 1, 2... in the system's order.
    clsMonitors();
    // Monitors from elsewhere (tests, a fixed arrangement).
    explicit clsMonitors(Fonte fonte);

    int DesktopLeft() const { return desktop_.left(); }
    int DesktopTop() const { return desktop_.top(); }
    int DesktopWidth() const { return desktop_.width(); }
    int DesktopHeight() const { return desktop_.height(); }

    // The monitors in number order; Monitor(n) is number n (from 1), nullptr outside.
    const std::vector<clsMonitor>& Monitors() const { return monitores_; }
    int Count() const { return int(monitores_.size()); }
    const clsMonitor* Monitor(int numero) const;
    // The system's screen of a monitor (nullptr when not known).
    QScreen* EcraDe(const clsMonitor& m) const;

    // The monitor holding the window's centre; with DEFAULTTONULL 0 when none, with
    // DEFAULTTOPRIMARY the primary's.
    qint32 GetMonitorFromWindow(const QWidget* w, int flags) const;
    qint32 GetMonitorFromXYPoint(int x, int y, int flags) const;
    // Moves the window to the centre of the work area of ReferenceForm's monitor (the primary
    // without one), measured from the monitor's full top-left corner.
    void CenterFormOnMonitor(QWidget* form, const QWidget* referenceForm = nullptr) const;
    void Refresh();
    // The chooser: the number of the monitor picked, 0 when cancelled.
    int ShowMonitorDialog(const QString& prompt, const QString& caption, QWidget* ownerForm = nullptr);

private:
    const Ecra* ecraEm(int x, int y) const;
    Fonte fonte_;
    std::vector<Ecra> ecras_;
    QRect desktop_;
    std::vector<clsMonitor> monitores_;
};
