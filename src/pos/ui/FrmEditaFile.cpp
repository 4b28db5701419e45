#include "pos/ui/FrmEditaFile.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "platform/SafeFile.h"
#include "pos/buttonlists/ClsListaMesa.h"
#include "pos/buttonlists/ClsListaProd.h"
#include "pos/buttonlists/FicheiroBotoes.h"
#include "pos/ui/FrmFiltroMesas.h"
#include "pos/ui/FrmFiltroProduto.h"
#include "widgets/BtnEnh.h"
#include "widgets/TeclaTeclado.h"

#include <QAbstractTableModel>
#include <algorithm>
#include <functional>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>

using RotinasPosto::MostraMsgBox;

// The rows as the grid sees them; an edit reaches the rows at once and marks the list changed.
class ModeloListaBotoes : public QAbstractTableModel {
public:
    ModeloListaBotoes(ListaBotoes& l, std::function<void()> alterou, QObject* pai)
        : QAbstractTableModel(pai), l_(l), alterou_(std::move(alterou))
    {
    }
    QStringList titulos, dicas, prefixos;
    QStringList precos;
    void reinicia()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return l_.NumLinhas(); }
    int columnCount(const QModelIndex& = {}) const override { return ListaBotoes::NColunas; }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        const QString v = l_.celula(i.row() + 1, i.column());
        if (papel == Qt::EditRole) return v;
        if (papel == Qt::ToolTipRole) return i.column() < prefixos.size() ? prefixos[i.column()] + data(i, Qt::DisplayRole).toString() : QVariant();
        if (papel != Qt::DisplayRole) return {};
        if (i.column() == ListaBotoes::Preco) {
            const int p = v.toInt();
            return p >= 0 && p < precos.size() ? precos[p] : v;
        }
        return v;
    }
    bool setData(const QModelIndex& i, const QVariant& v, int papel) override
    {
        if (papel != Qt::EditRole || i.column() == ListaBotoes::LinhaN) return false;
        if (l_.celula(i.row() + 1, i.column()) == v.toString()) return true; // nothing changed
        l_.setCelula(i.row() + 1, i.column(), v.toString());
        alterou_();
        emit dataChanged(i, i);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() != ListaBotoes::LinhaN) f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant headerData(int s, Qt::Orientation o, int papel) const override
    {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole && s < titulos.size()) return titulos[s];
        if (o == Qt::Horizontal && papel == Qt::ToolTipRole && s < dicas.size()) return dicas[s];
        return QAbstractTableModel::headerData(s, o, papel);
    }

private:
    ListaBotoes& l_;
    std::function<void()> alterou_;
};

namespace {

// The drop-down value lists of the price and print-place columns.
class ListaValores : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QStringList itens;
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* c = new QComboBox(pai);
        c->addItems(itens);
        return c;
    }
    void setEditorData(QWidget* e, const QModelIndex& i) const override
    {
        static_cast<QComboBox*>(e)->setCurrentIndex(i.data(Qt::EditRole).toString().toInt());
    }
    void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
    {
        m->setData(i, QString::number(static_cast<QComboBox*>(e)->currentIndex()));
    }
};

QString nomeLista(int tipo) { return tipo == 0 ? QStringLiteral("PRODUTOS") : QStringLiteral("MESAS"); }

} // namespace

FrmEditaFile::FrmEditaFile(db::Connection* cn, QWidget* parent) : QDialog(parent), cn_(cn)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Visualização de Ficheiros"));
    auto* g = new QGridLayout(this);
    LblTitulo = new QLabel(QStringLiteral("..."), this);
    QFont f = LblTitulo->font();
    f.setBold(true);
    f.setPointSize(12);
    LblTitulo->setFont(f);
    g->addWidget(LblTitulo, 0, 0, 1, 10);
    GridDados = new QTableView(this);
    modelo_ = new ModeloListaBotoes(lista_, [this] { Alterou(); }, this);
    GridDados->setModel(modelo_);
    GridDados->installEventFilter(this);
    g->addWidget(GridDados, 1, 0, 1, 10);
    const char* dicas[10] = {"Importar Produtos/Mesas de Filtros", "Carregar Ficheiro de Mesas", "Guardar Ficheiro Actual",
                             "Carregar Ficheiro de Produtos", "Mover para Baixo", "Fechar", "Mover para Cima", "Nova Linha",
                             "Apagar Linha", "Anular"};
    const char* textos[10] = {"Importar", "Mesas", "Guardar", "Produtos", "Baixo", "Fechar", "Cima", "Nova", "Apagar", "Anular"};
    for (int i = 0; i < 10; ++i) {
        BtOpt[size_t(i)] = new widgets::BtnEnh(this);
        BtOpt[size_t(i)]->setCaption(QString::fromUtf8(textos[i]));
        BtOpt[size_t(i)]->setToolTip(QString::fromUtf8(dicas[i]));
        BtOpt[size_t(i)]->setMinimumSize(64, 56);
        g->addWidget(BtOpt[size_t(i)], 2, i);
        connect(BtOpt[size_t(i)], &widgets::BtnEnh::clicked, this, [this, i] { Comando(i); });
    }
    g->addWidget(widgets::TeclaTeclado(this), 3, 0, 1, 2);
    // No wider than the till's screen: ten keys in a row on an 800-pixel screen, each reachable.
    const QRect ecra = screen() ? screen()->availableGeometry() : QRect(0, 0, 960, 620);
    resize(std::min(960, ecra.width()), std::min(620, ecra.height()));
    // Initial state.
    GridDados->hide();
    BtOpt[1]->setEnabled(true);
    BtOpt[3]->setEnabled(true);
    BtOpt[0]->setEnabled(false);
    if (DV2004RotinasBase::Valores().ModoProducao) BtOpt[1]->hide(); // no tables on a production terminal
}

FrmEditaFile::~FrmEditaFile() = default;

QString FrmEditaFile::vista() const
{
    return QDir(postoActual().Pasta()).filePath(QStringLiteral("VISTA%1.cfs").arg(TipoFiltro, 2, 10, QLatin1Char('0')));
}

int FrmEditaFile::LinhaActual() const
{
    const QModelIndex i = GridDados->currentIndex();
    return i.isValid() ? lista_.celula(i.row() + 1, ListaBotoes::LinhaN).toInt() : 0;
}

void FrmEditaFile::setLinhaActual(int r)
{
    if (r >= 1 && r <= lista_.NumLinhas())
        GridDados->setCurrentIndex(modelo_->index(r - 1, std::max(0, GridDados->currentIndex().column())));
}

void FrmEditaFile::refresca() { modelo_->reinicia(); }

void FrmEditaFile::Comando(int i)
{
    switch (i) {
    case 0: Importar(); break;
    case 1:
    case 3:
        if (bAlterouFile && !bGravouFile
            && MostraMsgBox(QStringLiteral("O Ficheiro foi Alterado. Deseja Guardar Alterações ?"), 36,
                            QStringLiteral("Visualização de Ficheiros")) == 6)
            GravarLista(sFile);
        bAlterouFile = bGravouFile = false;
        ActualizarBotoes(i);
        CarregarLista(i == 1 ? 1 : 0);
        break;
    case 2:
        if (!bCarregouFile) break;
        GridDados->setCurrentIndex(GridDados->currentIndex()); // commits the cell being edited
        GravarLista(sFile);
        BtOpt[1]->setEnabled(true);
        BtOpt[3]->setEnabled(true);
        break;
    case 4:
    case 6: {
        const int r = LinhaActual();
        if (lista_.MoverLinha(r, i == 4)) {
            Alterou();
            refresca();
            setLinhaActual(i == 4 ? r + 1 : r - 1);
        }
        break;
    }
    case 5: Fechar(); break;
    case 7: {
        const int r = lista_.NumLinhas() == 0 ? 0 : LinhaActual();
        if (lista_.NovaLinha(r)) {
            Alterou();
            refresca();
            setLinhaActual(r == lista_.NumLinhas() - 1 ? r + 1 : std::max(r, 1));
        }
        break;
    }
    case 8:
        if (lista_.ApagarLinha(LinhaActual())) {
            Alterou();
            refresca();
        }
        break;
    case 9:
        AnularLista();
        LblTitulo->setText(QStringLiteral("..."));
        bCarregouFile = false;
        break;
    default: break;
    }
}

void FrmEditaFile::ActualizarBotoes(int premido)
{
    if (premido == 1 || premido == 3) {
        BtOpt[size_t(premido)]->setEnabled(false);
        BtOpt[premido == 1 ? 3 : 1]->setEnabled(true);
        BtOpt[0]->setEnabled(true);
    } else {
        BtOpt[0]->setEnabled(false);
        BtOpt[1]->setEnabled(true);
        BtOpt[3]->setEnabled(true);
    }
}

void FrmEditaFile::CarregarLista(int tipo)
{
    clsPostoVenda& p = postoActual();
    TipoFiltro = int16_t(tipo);
    sFile = FicheiroBotoes::CaminhoNaPasta(p.Pasta(), (tipo == 1 ? p.FileMesas() : p.FileProduto()) + QStringLiteral(".Txt"));
    if (tipo == 0) lista_.LimparMemImpress();
    // A missing file starts a new list of one empty line. A damaged one is said and not taken
    // as loaded: "Guardar" would write the empty list over it.
    if (const platform::Resultado lido = lista_.LerFicheiro(sFile); !lido && QFileInfo::exists(sFile)) {
        MostraMsgBox(QStringLiteral("O ficheiro não pode ser lido: ") + lido.texto(), 48, QStringLiteral("Visualização de Ficheiros"));
        AnularLista();
        LblTitulo->setText(QStringLiteral("..."));
        bCarregouFile = false;
        return;
    }
    ConfigurarGrelha(tipo);
    GridDados->show();
    LblTitulo->setText(QStringLiteral("LISTA DE ") + nomeLista(tipo));
    MostraMsgBox(QStringLiteral("LISTA DE ") + nomeLista(tipo) + QStringLiteral(" CARREGADA COM SUCESSO."), 0, QString());
    bCarregouFile = true;
}

void FrmEditaFile::ConfigurarGrelha(int tipo)
{
    const config::ConfigBase& c = config::configBase();
    modelo_->titulos = {QStringLiteral("Grupo"),          QStringLiteral("Sub Grupo"), tipo == 1 ? QStringLiteral("Mesa") : QStringLiteral("Produto"),
                        QStringLiteral("Texto do Botão"), QStringLiteral("Preço"),     QStringLiteral("Imp. 1"),
                        QStringLiteral("Imp. 2"),         QStringLiteral("ControloLinha")};
    const bool mesas = tipo == 1;
    modelo_->dicas = {QStringLiteral("Grupo de Produtos"),   QStringLiteral("Sub Grupo de Produtos"),
                      mesas ? QStringLiteral("Código da Mesa") : QStringLiteral("Código do Produto"),
                      QStringLiteral("Nome a dar ao botão"), QStringLiteral("Preço a utilizar"),
                      QStringLiteral("Impressora a Utilizar"), QStringLiteral("Impressora a Utilizar"), QStringLiteral("ControloLinha")};
    modelo_->prefixos = {QStringLiteral("Grupo: "),     QStringLiteral("Sub Grupo: "), mesas ? QStringLiteral("Mesa: ") : QStringLiteral("Produto: "),
                         QStringLiteral("Descrição: "), QStringLiteral("Preço: "),     QStringLiteral("Impressora a Utilizar: "),
                         QStringLiteral("Impressora a Utilizar: "), QStringLiteral("ControloLinha: ")};
    modelo_->precos = {QStringLiteral("Do Posto"), c.TxtPVP,  c.txtPvp1,           c.txtPvp2,
                       c.txtPvp3,                  QStringLiteral("Editável"), QStringLiteral("Especial"), QStringLiteral("PUC"),
                       QStringLiteral("PMC")};
    refresca();
    auto* precos = new ListaValores(GridDados);
    for (int i = 0; i <= 8; ++i) precos->itens << QString::number(i) + QStringLiteral(" - ") + modelo_->precos[i];
    auto* locais = new ListaValores(GridDados);
    for (int i = 0; i <= 10; ++i) locais->itens << QString::number(i);
    GridDados->setItemDelegateForColumn(ListaBotoes::Preco, precos);
    GridDados->setItemDelegateForColumn(ListaBotoes::Impress, locais);
    GridDados->setItemDelegateForColumn(ListaBotoes::Impress2, locais);
    const int larguras[8] = {2000, 2000, tipo == 1 ? 2000 : 1200, 2000, 1500, 2000, 2000, 1500};
    for (int i = 0; i < 8; ++i) GridDados->setColumnWidth(i, larguras[i] / 15);
    GridDados->setColumnHidden(ListaBotoes::Grupo, tipo != 0);
    GridDados->setColumnHidden(ListaBotoes::Impress, tipo != 0);
    GridDados->setColumnHidden(ListaBotoes::Impress2, tipo != 0);
    GridDados->setColumnHidden(ListaBotoes::LinhaN, true);
    // The saved column layout of this kind of list, when there is one (a bad one is ignored).
    if (const auto b = platform::readFile(vista(), platform::limits::settings)) GridDados->horizontalHeader()->restoreState(*b);
}

void FrmEditaFile::GravarLista(const QString& caminho)
{
    if (TipoFiltro == 1 && !temMesa()
        && MostraMsgBox(QStringLiteral("A LISTA DE MESAS NÃO TEM NENHUMA MESA: guardada assim, o posto fica sem mesas e o ecrã de venda "
                                       "diz FALTA PELO MENOS UMA MESA. Deseja guardá-la sem mesas?"),
                        36, QStringLiteral("Visualização de Ficheiros"))
               != 6)
        return;
    QString erro;
    const platform::Resultado r = lista_.GravarLista(caminho);
    if (!r) erro = r.texto();
    if (!r || !platform::writeFile(vista(), GridDados->horizontalHeader()->saveState(), &erro)) {
        bGravouFile = false;
        DV2004RotinasBase::MostraErro(QStringLiteral("ERRO"), 0, erro);
        return;
    }
    // The tables screen shows a line of the list only for a table the company has (and whose
    // room is in use): the others are named, so what is said saved is what that screen shows.
    const QStringList fora = TipoFiltro == 1 ? mesasForaDaEmpresa() : QStringList();
    if (fora.isEmpty())
        MostraMsgBox(QStringLiteral("LISTA DE ") + nomeLista(TipoFiltro) + QStringLiteral(" GRAVADA COM SUCESSO."), 0, QString());
    else
        MostraMsgBox(QStringLiteral("LISTA DE MESAS GRAVADA, mas a empresa não tem estas mesas (ou a sua sala não está activa), que o ecrã "
                                    "das mesas não mostra: %1. Crie-as com kravelo --acrescentar <pasta do posto> --mesas <nomes>, ou "
                                    "tire-as da lista.")
                         .arg(fora.join(QStringLiteral(", "))),
                     48, QStringLiteral("Visualização de Ficheiros"));
    // The list stays loaded and saveable: a later edit is saved by Guardar, not lost.
    bGravouFile = true;
}

bool FrmEditaFile::temMesa() const
{
    for (int r = 1; r <= lista_.NumLinhas(); ++r)
        if (!lista_.celula(r, ListaBotoes::Codigo).trimmed().isEmpty()) return true;
    return false;
}

QStringList FrmEditaFile::mesasForaDaEmpresa()
{
    QStringList fora;
    if (!cn_) return fora;
    QSet<QString> tem;
    try {
        db::Recordset rs = cn_->Query(QStringLiteral("SELECT m.CodMesa FROM Mesa AS m LEFT JOIN Localizacao AS l ON m.IdLocalizacao = l.IdLocalizacao "
                                                           "WHERE %1 = 1")
                                                .arg(cn_->motor().IsNull(QStringLiteral("l.ActivaLocalizacao"), QStringLiteral("1"))));
        for (; !rs.Eof(); rs.MoveNext()) tem.insert(rs.Text(0).trimmed().toUpper());
    } catch (const db::DbError&) {
        return fora; // nothing to compare with: the save stands as said
    }
    for (int r = 1; r <= lista_.NumLinhas(); ++r) {
        const QString codigo = lista_.celula(r, ListaBotoes::Codigo).trimmed();
        if (!codigo.isEmpty() && !tem.contains(codigo.toUpper()) && !fora.contains(codigo)) fora << codigo;
    }
    return fora;
}

void FrmEditaFile::Alterou()
{
    bAlterouFile = true;
    bGravouFile = false;
}

void FrmEditaFile::AnularLista()
{
    bAlterouFile = bGravouFile = false;
    lista_.Limpar();
    refresca();
    GridDados->hide();
    ActualizarBotoes(9);
}

void FrmEditaFile::Fechar()
{
    if (bAlterouFile && !bGravouFile
        && MostraMsgBox(QStringLiteral("Deseja sair sem guardar alterações?"), 36, QStringLiteral("Visualização de Ficheiros")) != 6)
        return;
    fechar_ = true;
    hide();
    done(QDialog::Accepted);
}

void FrmEditaFile::closeEvent(QCloseEvent* e)
{
    if (fechar_) return QDialog::closeEvent(e);
    e->ignore();
    Fechar();
}

void FrmEditaFile::Importar()
{
    clsPostoVenda& p = postoActual();
    // A filter that selects nothing leaves the list as it was and says so: an empty list saved
    // would take every key off the screen.
    const ListaBotoes antes = lista_;
    try {
        if (!cn_) throw db::DbError(0, QStringLiteral("Sem ligação à base de dados."));
        if (TipoFiltro == 0) {
            ClsListaProd filtro;
            filtro.Ficheiro = p.FileListaProdutos();
            FrmFiltroProduto d(&filtro, cn_, this);
            d.exec();
            if (!d.bOk) return;
            lista_.PreencherProdutos(*cn_, filtro);
        } else {
            // A till that saved no filter imports the tables by their names, as its list shows them.
            ClsListaMesa filtro = ClsListaMesa::PelosNomes();
            filtro.Ficheiro = p.FileListaMesas();
            FrmFiltroMesas d(&filtro, this);
            d.exec();
            if (!d.bOk) return;
            lista_.PreencherMesas(*cn_, filtro);
        }
        if (lista_.NumLinhas() == 0) {
            lista_ = antes;
            refresca();
            MostraMsgBox(TipoFiltro == 0 ? QStringLiteral("O FILTRO NÃO ENCONTROU NENHUM PRODUTO: a lista ficou como estava. Alargue os "
                                                          "intervalos do filtro.")
                                         : QStringLiteral("O FILTRO NÃO ENCONTROU NENHUMA MESA: a lista ficou como estava. Com GRUPO "
                                                          "«Grupo» fica de fora a mesa sem grupo: escolha GRUPO «Localização» ou alargue "
                                                          "os intervalos do filtro."),
                         48, QStringLiteral("Visualização de Ficheiros"));
            return;
        }
        Alterou();
        refresca();
    } catch (const std::exception& e) {
        // The rows built before the failure stay on screen.
        Alterou();
        refresca();
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO EXECUTAR FILTRO!"), d ? d->number() : 0,
                                      d ? d->description() : QString::fromStdString(e.what()));
    }
}

void FrmEditaFile::ProcurarCodigo()
{
    const QModelIndex i = GridDados->currentIndex();
    if (!i.isValid() || !cn_) return;
    try {
        if (TipoFiltro == 0) lista_.ProcurarProduto(*cn_, i.row() + 1);
        else lista_.ProcurarMesa(*cn_, i.row() + 1);
        Alterou();
        emit modelo_->dataChanged(modelo_->index(i.row(), 0), modelo_->index(i.row(), ListaBotoes::NColunas - 1));
    } catch (const db::DbError& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO EXECUTAR FILTRO!"), e.number(), e.description());
    }
}

bool FrmEditaFile::eventFilter(QObject* o, QEvent* e)
{
    if (o == GridDados && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
        ProcurarCodigo();
        return true;
    }
    return QDialog::eventFilter(o, e);
}
