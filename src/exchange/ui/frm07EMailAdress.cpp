#include "exchange/ui/frm07EMailAdress.h"

#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "exchange/mail/Cls07Email.h"
#include "widgets/BtnEnh.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString consultaVazia = QStringLiteral("SELECT '' AS TITULO, '' AS EMAIL, '' AS NOTAS");

widgets::BtnEnh* botao(QWidget* pai, const QString& t, QSize s = {120, 50})
{
    auto* b = new widgets::BtnEnh(pai);
    b->setCaption(t);
    b->setFixedSize(s);
    return b;
}
} // namespace

frm07EMailAdress::frm07EMailAdress(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Lista de Endereços"));
    resize(780, 560);
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    Listas = new QComboBox(this);
    Listas->setMinimumHeight(44);
    Command1 = botao(this, QStringLiteral("Carregar"));
    btLimpar = botao(this, QStringLiteral("Limpar"));
    btLimpar->setToolTip(QStringLiteral("Limpar endereços de email"));
    topo->addWidget(Listas, 1);
    topo->addWidget(Command1);
    topo->addWidget(btLimpar);
    v->addLayout(topo);
    auto* meio = new QHBoxLayout;
    auto* esq = new QVBoxLayout;
    GridDados = new QTableView(this);
    modelo_ = new QStandardItemModel(this);
    GridDados->setModel(modelo_);
    GridDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridDados->setSelectionMode(QAbstractItemView::SingleSelection);
    GridDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridDados->setSortingEnabled(true);
    GridDados->horizontalHeader()->setStretchLastSection(true);
    ChkTodos = new QCheckBox(QStringLiteral("Seleccionar todos os endereços"), this);
    esq->addWidget(GridDados, 1);
    esq->addWidget(ChkTodos);
    meio->addLayout(esq, 3);
    auto* dir = new QGridLayout;
    const char* bt[3] = {"Para >>", "Cc >>", "Bcc >>"};
    for (int i = 0; i < 3; ++i) {
        btEnviar[i] = botao(this, QString::fromLatin1(bt[i]), {100, 50});
        ListaEnviar[i] = new QListWidget(this);
        ListaEnviar[i]->installEventFilter(this);
        dir->addWidget(btEnviar[i], i, 0, Qt::AlignTop);
        dir->addWidget(ListaEnviar[i], i, 1);
        connect(btEnviar[i], &widgets::BtnEnh::clicked, this, [this, i] { Envia(i); });
    }
    meio->addLayout(dir, 2);
    v->addLayout(meio, 1);
    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    Botao[0] = botao(this, QStringLiteral("Confirmar"), {140, 54});
    Botao[1] = botao(this, QStringLiteral("Abandonar"), {140, 54});
    baixo->addWidget(Botao[0]);
    baixo->addWidget(Botao[1]);
    v->addLayout(baixo);
    connect(Command1, &widgets::BtnEnh::clicked, this, &frm07EMailAdress::CarregaLista);
    connect(btLimpar, &widgets::BtnEnh::clicked, this, &frm07EMailAdress::Limpar);
    connect(Botao[0], &widgets::BtnEnh::clicked, this, &frm07EMailAdress::Confirmar);
    connect(Botao[1], &widgets::BtnEnh::clicked, this, &frm07EMailAdress::Abandonar);
    connect(GridDados, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { adicionaLinha(i.row(), ListaActual); });
    connect(Listas, &QComboBox::activated, this, [this] { estado(true); });
}

bool frm07EMailAdress::eventFilter(QObject* o, QEvent* e)
{
    for (int i = 0; i < 3; ++i) {
        if (o != ListaEnviar[i]) continue;
        if (e->type() == QEvent::FocusIn) ListaActual = i;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
            Remove(i);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frm07EMailAdress::estado(bool escolher)
{
    Command1->setEnabled(escolher);
    GridDados->setEnabled(!escolher);
    ChkTodos->setEnabled(!escolher);
    for (auto* b : btEnviar) b->setEnabled(!escolher);
    if (escolher) abre(consultaVazia);
}

void frm07EMailAdress::Carrega()
{
    Listas->clear();
    if (AdoCn) {
        db::Recordset rs = AdoCn->OpenRecordset(QStringLiteral("SELECT IdLista, DescLista, SQLLISTA FROM ListaMail ORDER BY DescLista"));
        for (; rs.ok() && !rs.Eof(); rs.MoveNext())
            Listas->addItem(rs.Text(QStringLiteral("DescLista")), QStringList{rs.Text(QStringLiteral("IdLista")), rs.Text(QStringLiteral("SQLLISTA"))});
    }
    Listas->setCurrentIndex(-1);
    estado(true);
    for (int i = 0; i < 3; ++i) {
        ListaEnviar[i]->clear();
        if (EmailAdress)
            for (int k = 1; k <= EmailAdress->AdressCount(i); ++k) ListaEnviar[i]->addItem(EmailAdress->GetAdress(i, k));
    }
    ListaActual = 0;
}

void frm07EMailAdress::Mostra()
{
    Carrega();
    base::servicos().executaJanela(*this);
}

void frm07EMailAdress::abre(const QString& sql)
{
    modelo_->clear();
    if (!AdoCn) return;
    db::Recordset rs = AdoCn->OpenRecordset(sql);
    if (!rs.ok()) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Lista de endereços: ") + rs.error(), 0, rs.error());
        return;
    }
    QStringList cab;
    for (int c = 0; c < rs.FieldCount(); ++c) cab << rs.FieldName(c);
    modelo_->setHorizontalHeaderLabels(cab);
    for (; !rs.Eof(); rs.MoveNext()) {
        QList<QStandardItem*> l;
        for (int c = 0; c < rs.FieldCount(); ++c) l << new QStandardItem(rs.Text(c));
        modelo_->appendRow(l);
    }
}

void frm07EMailAdress::CarregaLista()
{
    if (Listas->currentIndex() < 0) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Nenhuma lista de endereços está seleccionada."), {}, 1);
        return;
    }
    estado(false);
    QString sql = Listas->currentData().toStringList().value(1);
    sql.replace(QStringLiteral("´"), QStringLiteral("'"));
    abre(sql.trimmed().isEmpty() ? consultaVazia : sql);
    GridDados->setFocus();
    if (modelo_->rowCount() > 0) GridDados->selectRow(0);
}

void frm07EMailAdress::adicionaLinha(int linha, int lista)
{
    int col = -1;
    for (int c = 0; c < modelo_->columnCount(); ++c)
        if (modelo_->headerData(c, Qt::Horizontal).toString().compare(QStringLiteral("Email"), Qt::CaseInsensitive) == 0) col = c;
    if (col < 0 || linha < 0 || linha >= modelo_->rowCount()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Lista de endereços sem a coluna [EMail] definida."), {}, 4);
        return;
    }
    const QString e = modelo_->item(linha, col)->text().trimmed();
    if (e.isEmpty()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Endereço de email está vazio."), {}, 4);
        return;
    }
    QListWidget* l = ListaEnviar[lista];
    for (int i = 0; i < l->count(); ++i)
        if (l->item(i)->text().compare(e, Qt::CaseInsensitive) == 0) return;
    l->addItem(e);
}

void frm07EMailAdress::Envia(int lista)
{
    ListaActual = lista;
    if (ChkTodos->isChecked()) {
        for (int r = 0; r < modelo_->rowCount(); ++r) adicionaLinha(r, lista);
        return;
    }
    adicionaLinha(GridDados->currentIndex().isValid() ? GridDados->currentIndex().row() : -1, lista);
}

void frm07EMailAdress::Remove(int lista)
{
    if (QListWidgetItem* i = ListaEnviar[lista]->currentItem()) delete i;
}

void frm07EMailAdress::Limpar()
{
    for (auto* l : ListaEnviar) l->clear();
}

void frm07EMailAdress::Confirmar()
{
    if (EmailAdress) {
        const auto anexos = [&] {
            QStringList a;
            for (int k = 1; k <= EmailAdress->FilesCount(); ++k) a << EmailAdress->GetFileAttach(k);
            return a;
        }();
        // The sender's lists become exactly the target lists; its attachments stay.
        Cls07Email& m = *EmailAdress;
        const qint16 tipo = m.TipoMail;
        const QString perfil = m.MapiProfile, senha = m.MapiSenha, msg = m.Mensagem;
        m.Iniciar();
        m.TipoMail = tipo;
        m.MapiProfile = perfil;
        m.MapiSenha = senha;
        m.Mensagem = msg;
        for (const QString& a : anexos) m.AddFileAttach(a);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < ListaEnviar[i]->count(); ++k) m.AddAdress(i, ListaEnviar[i]->item(k)->text());
        m.ok = true;
    }
    hide();
    done(QDialog::Accepted);
}

void frm07EMailAdress::Abandonar()
{
    if (EmailAdress) EmailAdress->ok = false;
    hide();
    done(QDialog::Rejected);
}
