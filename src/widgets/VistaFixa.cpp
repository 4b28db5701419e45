/*
 * Opens and configures the views stored under the user "CFG" for a screen's grid. One function
 * fills in the binder and loads the views silently; the other runs the column dialog and,
 * depending on how it was left, the view dialog.
 */
#include "widgets/VistaFixa.h"

#include "base/Servicos.h"
#include "widgets/frm2004Layout.h"
#include "widgets/frm2004VerColunas.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace widgets {

void AbreVistasOcultas(cls2004ViewGrelha& v, GrelhaDV* grelha, QComboBox* combo, db::Connection* cn, int idForm)
{
    v.setIdForm(idForm);
    v.grelha = grelha;
    v.Combo = combo;
    v.AdoCn = cn;
    v.LocalUser = QStringLiteral("CFG");
    // Must be in place before OpenLayoutForm fills the box, or its slots would run during the
    // load.
    const QSignalBlocker calado(combo);
    v.OpenLayoutForm();
}

bool ConfiguraVistaFixa(QWidget* pai, GrelhaDV* grelha, QComboBox* vistas, db::Connection* cn, int idForm,
                        const QString& nomeVista, const std::function<void()>& depoisColunas)
{
    if (!grelha) return false;
    int operacao = 0;
    {
        // The inner scope destroys the column dialog before depoisColunas runs and the second
        // dialog opens; only operacao outlives it.
        frm2004VerColunas f(pai);
        f.grid = f.Obj = grelha;
        f.Operacao = 1;
        f.SqlOFF = true;
        f.Carregar();
        const bool aceite = base::servicos().executaJanela(f) == QDialog::Accepted;
        operacao = aceite ? f.Operacao : 0;
    }
    if (depoisColunas) depoisColunas();
    if (operacao != 1) return false;
    frm2004Layout l(pai);
    l.myGrelha = grelha;
    l.myObj = vistas;
    l.LocalUser = QStringLiteral("CFG");
    l.setMyIdForm(idForm);
    l.bFixa = true;
    l.NomeVista = nomeVista;
    l.AdoCn = cn;
    l.Carregar();
    base::servicos().executaJanela(l);
    return true;
}

} // namespace widgets
