#pragma once
#include "db/Recordset.h"
#include "devices/ui/clsMonitors.h"
#include "platform/Currency.h"

#include <QPointer>
#include <memory>

class frmVisor;

// The switch of the second-monitor customer display: whether it is in use and on which
// monitor, the window made when something first has to be shown, and what the sale screen
// hands it (table text, total, account lines). While Ligado is false MostraMesa, MostraTotal
// and MostraConta do nothing and make no window. The monitor list is built once, when the
// switch is made. One switch lives as long as the sale screen; UI thread only.
class clsVisorExt {
public:
    // The desktop's monitors as the system gives them now.
    clsVisorExt();
    // Monitors from elsewhere (a fixed arrangement).
    explicit clsVisorExt(clsMonitors::Fonte monitores);
    ~clsVisorExt();

    bool Ligado = false;
    short Monitor = 0;

    // A new window on the monitor, showing an empty table text and a total of 0.
    void Mostrar();
    void MostraMesa(const QString& mesa);
    void MostraTotal(Currency valor);
    void MostraConta(bool primeiraCarga, const db::Recordset& linhas);
    // Closes the window (it remembers its position) and switches the display off.
    void Desligar();

    frmVisor* Janela() const;
    clsMonitors& Monitores() { return *monitores_; }

private:
    bool janela();
    std::unique_ptr<clsMonitors> monitores_;
    QPointer<frmVisor> janela_;
};
