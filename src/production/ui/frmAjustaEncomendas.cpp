/*
 * Lists the adjustable customer orders and runs AjustaEncomendaEditada on the chosen one, telling
 * the result either way. The constructor settles the connection first, then builds the list and
 * loads it.
 */
#include "production/ui/frmAjustaEncomendas.h"
#include "production/ui/VistasProducao.h"

#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "production/AjusteEncomenda.h"
#include "users/cls2004UserFact.h"

#include <QPushButton>
#include <QTableWidget>

namespace {
const QString kTituloAjuste = QStringLiteral("Ajustar Encomendas");
}

// propria_ stays empty when a connection is given, so the screen frees only a connection it opened
// itself.
frmAjustaEncomendas::frmAjustaEncomendas(QWidget* parent, db::Connection* cn) : QDialog(parent), cn_(cn)
{
    setWindowTitle(kTituloAjuste);
    if (!cn_) {
        propria_ = LigacaoProducao();
        cn_ = propria_.get();
    }
    Lista = NovaListaProducao(this, {QStringLiteral("Encomenda"), QStringLiteral("Cliente"), QStringLiteral("IdDocumento")}, 2);
    btAjustar = new QPushButton(QStringLiteral("Ajustar Encomenda"), this);
    btAjustar->setEnabled(users::userFact().Supervisor);
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    connect(btAjustar, &QPushButton::clicked, this, [this] { AjustaEncomenda(); });
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    PoeListaEBotoes(this, Lista, {btAjustar, btFechar});
    CarregaLista();
}

frmAjustaEncomendas::~frmAjustaEncomendas() = default;

void frmAjustaEncomendas::CarregaLista()
{
    EncheListaProducao(Lista, cn_, ListaEncomendasAjustaveis(), {"TxtNumDocumento", "NomeCliente", "IdDocumento"}, kTituloAjuste);
}

// The supervisor right is tested again here because the method is public and can be called without
// the button. The id comes from column 2, which the constructor hides, so the column order in
// CarregaLista must keep IdDocumento third.
bool frmAjustaEncomendas::AjustaEncomenda()
{
    const int r = Lista->currentRow();
    if (r < 0 || !users::userFact().Supervisor) return false;
    QString mensagem;
    const bool ok = AjustaEncomendaEditada(*cn_, Lista->item(r, 2)->text().toInt(), mensagem);
    DV2004RotinasBase::MostraInfo(ok ? QStringLiteral("Encomenda ajustada.") : QStringLiteral("A encomenda não foi ajustada.") + QChar(13) + mensagem,
                                  kTituloAjuste, 1);
    return ok;
}
