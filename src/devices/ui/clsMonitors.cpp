/*
 * Keeps a snapshot of the screens and derives from it the numbered monitor list, the point and
 * window lookups and the centring of windows. Refresh takes the snapshot from fonte_, joins the
 * rectangles into desktop_ and probes that area; later queries read only the stored lists, so a
 * screen change shows up only after another Refresh.
 */
#include "devices/ui/clsMonitors.h"

#include "base/Servicos.h"
#include "devices/ui/frmChooseMonitor.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

clsMonitors::clsMonitors()
    : clsMonitors([] {
          std::vector<Ecra> r;
          const QList<QScreen*> lista = QGuiApplication::screens();
          QScreen* primario = QGuiApplication::primaryScreen();
          for (int i = 0; i < lista.size(); ++i) {
              Ecra e{qint32(i + 1), lista[i]->geometry(), lista[i]->availableGeometry(), lista[i]};
              // The primary goes to the front, where GetMonitorFromXYPoint expects it, but its
              // handle still follows the system's order.
              if (lista[i] == primario) r.insert(r.begin(), e);
              else r.push_back(e);
          }
          return r;
      })
{
}

clsMonitors::clsMonitors(Fonte fonte) : fonte_(std::move(fonte)) { Refresh(); }

void clsMonitors::Refresh()
{
    // Pointers earlier returned by Monitor() are no longer valid after this.
    monitores_.clear();
    ecras_ = fonte_ ? fonte_() : std::vector<Ecra>();
    desktop_ = QRect();
    for (const Ecra& e : ecras_) desktop_ = desktop_.united(e.geometria);
    // The probe grid runs up to the extent's width and height as the system reports them.
    for (int y = DesktopTop(); y <= DesktopHeight(); y += 480) {
        for (int x = DesktopLeft(); x <= DesktopWidth(); x += 640) {
            // With two 1920 x 1080 screens side by side, the first row's centres are x = 320, 960
            // and 1600 on the first and 2240 on the second, which become numbers 1 and 2.
            const Ecra* e = ecraEm(x + 320, y + 240);
            if (!e) continue;
            bool ja = false;
            for (const clsMonitor& m : monitores_) ja = ja || m.Handle == e->handle;
            if (ja) continue;
            clsMonitor m;
            m.Handle = e->handle;
            m.Left = e->geometria.left();
            m.Top = e->geometria.top();
            // Right and Bottom lie one past the last pixel: a 1920 wide screen at 0 gives 1920,
            // where QRect::right() would give 1919.
            m.Right = e->geometria.left() + e->geometria.width();
            m.Bottom = e->geometria.top() + e->geometria.height();
            m.WorkLeft = e->trabalho.left();
            m.WorkTop = e->trabalho.top();
            m.WorkRight = e->trabalho.left() + e->trabalho.width();
            m.WorkBottom = e->trabalho.top() + e->trabalho.height();
            m.Width = m.Right - m.Left;
            m.Height = m.Bottom - m.Top;
            monitores_.push_back(m);
        }
    }
}

const clsMonitors::Ecra* clsMonitors::ecraEm(int x, int y) const
{
    for (const Ecra& e : ecras_)
        if (e.geometria.contains(x, y)) return &e;
    return nullptr;
}

const clsMonitor* clsMonitors::Monitor(int numero) const
{
    return (numero >= 1 && numero <= Count()) ? &monitores_[size_t(numero - 1)] : nullptr;
}

QScreen* clsMonitors::EcraDe(const clsMonitor& m) const
{
    for (const Ecra& e : ecras_)
        if (e.handle == m.Handle) return e.ecra;
    return nullptr;
}

qint32 clsMonitors::GetMonitorFromXYPoint(int x, int y, int flags) const
{
    if (const Ecra* e = ecraEm(x, y)) return e->handle;
    if (flags == MONITOR_DEFAULTTOPRIMARY && !ecras_.empty()) return ecras_.front().handle;
    return 0;
}

qint32 clsMonitors::GetMonitorFromWindow(const QWidget* w, int flags) const
{
    if (!w) return 0;
    const QPoint c = w->frameGeometry().center();
    return GetMonitorFromXYPoint(c.x(), c.y(), flags);
}

void clsMonitors::CenterFormOnMonitor(QWidget* form, const QWidget* referenceForm) const
{
    if (!form) return;
    // Point 1, 1 lies on the primary, whose corner is 0, 0; if no screen holds it, the flag picks
    // the first entry.
    const qint32 h = referenceForm ? GetMonitorFromWindow(referenceForm, MONITOR_DEFAULTTOPRIMARY)
                                   : GetMonitorFromXYPoint(1, 1, MONITOR_DEFAULTTOPRIMARY);
    const QSize s = form->frameGeometry().size();
    for (const Ecra& e : ecras_) {
        if (e.handle != h) continue;
        // A 400 pixel window in a 1920 pixel work area gets (1920 - 400) / 2 = 760 from the left
        // edge.
        form->move(e.geometria.left() + (e.trabalho.width() - s.width()) / 2,
                   e.geometria.top() + (e.trabalho.height() - s.height()) / 2);
        return;
    }
}

int clsMonitors::ShowMonitorDialog(const QString& prompt, const QString& caption, QWidget* ownerForm)
{
    frmChooseMonitor d(this, ownerForm);
    d.setOwner(ownerForm);
    d.setDialogCaption(caption);
    d.setPrompt(prompt);
    d.ShowDialog();
    return d.DialogResult();
}
