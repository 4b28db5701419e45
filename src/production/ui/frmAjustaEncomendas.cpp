#include "production/ui/frmAjustaEncomendas.h"
#include "production/ui/VistasProducao.h"

#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "production/AjusteEncomenda.h"
#include "users/cls2004UserFact.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kTituloAjuste = QStringLiteral("Ajustar Encomendas");
}

frmAjustaEncomendas::frmAjustaEncomendas(QWidget* parent, db::Connection* cn) : QDialog(parent), cn_(cn)
{
    setWindowTitle(kTituloAjuste);
    if (!cn_) {
        propria_ = LigacaoProducao();
        cn_ = propria_.get();
    }
    Lista = new QTableWidget(0, 3, this);
    Lista->setHorizontalHeaderLabels({QStringLiteral("Encomenda"), QStringLiteral("Cliente"), QStringLiteral("IdDocumento")});
    Lista->setColumnHidden(2, true);
    Lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    Lista->setSelectionMode(QAbstractItemView::SingleSelection);
    Lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lista->horizontalHeader()->setStretchLastSection(true);
    btAjustar = new QPushButton(QStringLiteral("Ajustar Encomenda"), this);
    btAjustar->setEnabled(users::userFact().Supervisor);
    btFechar = new QPushButton(QStringLiteral("Fechar"), this);
    connect(btAjustar, &QPushButton::clicked, this, [this] { AjustaEncomenda(); });
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btAjustar, btFechar}) {
        b->setMinimumHeight(48);
        botoes->addWidget(b);
    }
    auto* v = new QVBoxLayout(this);
    v->addWidget(Lista);
    v->addLayout(botoes);
    CarregaLista();
}

frmAjustaEncomendas::~frmAjustaEncomendas() = default;

void frmAjustaEncomendas::CarregaLista()
{
    Lista->setRowCount(0);
    if (!cn_ || !cn_->IsOpen()) return;
    db::Recordset rs = cn_->OpenRecordset(ListaEncomendasAjustaveis());
    if (!rs.ok()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Falha ao ler as encomendas.") + QChar(13) + rs.error(), kTituloAjuste, 1);
        return;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const int r = Lista->rowCount();
        Lista->insertRow(r);
        int c = 0;
        for (const char* col : {"TxtNumDocumento", "NomeCliente", "IdDocumento"})
            Lista->setItem(r, c++, new QTableWidgetItem(rs.Text(QString::fromLatin1(col)).trimmed()));
    }
    if (Lista->rowCount() > 0) Lista->selectRow(0);
}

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
