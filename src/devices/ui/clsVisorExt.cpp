/*
 * Creates the customer window on demand and passes the sale's data to it. MostraMesa, MostraTotal
 * and MostraConta first ask janela(), which refuses while Ligado is false and otherwise makes a
 * missing window.
 */
#include "devices/ui/clsVisorExt.h"

#include "devices/ui/clsMonitors.h"
#include "devices/ui/frmVisor.h"

clsVisorExt::clsVisorExt() : monitores_(std::make_unique<clsMonitors>()) {}

clsVisorExt::clsVisorExt(clsMonitors::Fonte monitores) : monitores_(std::make_unique<clsMonitors>(std::move(monitores))) {}

// Runs before the members go, so the window is told to close while the monitor list it points to
// still exists.
clsVisorExt::~clsVisorExt() { Desligar(); }

frmVisor* clsVisorExt::Janela() const { return janela_; }

void clsVisorExt::Mostrar()
{
    janela_ = new frmVisor();
    janela_->Monitor = Monitor;
    janela_->oMonitores = monitores_.get();
    janela_->Mostra();
    janela_->MostraMesa(QString());
    janela_->MostraTotal(Currency());
}

bool clsVisorExt::janela()
{
    if (!Ligado) return false;
    // The QPointer turns null when the window is deleted elsewhere, so the next call makes a new
    // one.
    if (!janela_) Mostrar();
    return true;
}

void clsVisorExt::MostraMesa(const QString& mesa)
{
    if (janela()) janela_->MostraMesa(mesa);
}

void clsVisorExt::MostraTotal(Currency valor)
{
    if (janela()) janela_->MostraTotal(valor);
}

void clsVisorExt::MostraConta(bool primeiraCarga, const db::Recordset& linhas)
{
    if (janela()) janela_->MostraConta(primeiraCarga, linhas);
}

void clsVisorExt::Desligar()
{
    if (janela_) janela_->close(); // remembers its position and goes
    janela_ = nullptr;
    Ligado = false;
}
