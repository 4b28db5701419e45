/*
 * Shows the list of named configurations in a touch dialog and keeps CFG.Txt and the numbered
 * settings files in step with it. The row position ties everything together: row k is line k + 1
 * of CFG.Txt and index k in the file names, so code that adds or removes a row must also copy
 * files and save the list. LerLista fills the rows, GravarLista writes them back, and copia moves
 * file contents between indexes. A tap goes through EscolheLinha, which updates actual_ and the
 * name in the shared settings, while the index there changes only in Seleccionar and Eliminar.
 */
#include "config/ui/frmGestConfg.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/clsPostoVenda.h"
#include "platform/TextFile.h"
#include "widgets/TouchPlatform.h"
#include "widgets/frmVerTeclado.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScreen>

using widgets::BtnEnh;
using widgets::corQt;
using widgets::twipsParaPx;

namespace {

const QString kTitulo = QStringLiteral("KRAVELO");
const QString kBase = QStringLiteral("CONFIGURAÇÃO BASE");
// Base names of the files that make up one configuration. copia walks this table, so a file type
// missing here would not follow its configuration on creation or deletion.
const char* const kTipos[6] = {"CFGPOSTO", "CFGTX", "CFGME", "CFGLTX", "CFGLME", "CFGPAG"};

// The description is put into the shared ErroCorrente first, because the call to MostraErro
// carries only the message.
void erro(const QString& mensagem, const QString& descricao)
{
    DV2004RotinasBase::Valores().ErroCorrente = {-1, descricao};
    DV2004RotinasBase::MostraErro(mensagem, 0);
}

QRect tw(int x, int y, int w, int h) { return {twipsParaPx(x), twipsParaPx(y), twipsParaPx(w), twipsParaPx(h)}; }

} // namespace

// Coordinates are in twips and relative to the parent widget. The child widgets belong to their Qt
// parents, so there is nothing to delete here.
frmGestConfg::frmGestConfg(clsPostoVenda& cfg, QWidget* ecraVenda) : QDialog(ecraVenda), cfg_(cfg), ecraVenda_(ecraVenda)
{
    setWindowTitle(kTitulo);
    setFixedSize(twipsParaPx(8400), twipsParaPx(6150));
    const quint32 fundo = quint32(cfg.CorTouch(31)), texto = quint32(cfg.CorTouch(32));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, corQt(fundo));
    pal.setColor(QPalette::WindowText, corQt(texto));
    setPalette(pal);
    setAutoFillBackground(true);
    auto* frBase = new QWidget(this);
    frBase->setGeometry(tw(60, 60, 8280, 6030));
    auto* frLista = new QWidget(frBase);
    frLista->setGeometry(tw(60, 60, 5940, 5910));
    titulo_ = new QLabel(QStringLiteral("LISTA DE CONFIGURAÇÕES"), frLista);
    titulo_->setGeometry(tw(0, 0, 5940, 420));
    titulo_->setAlignment(Qt::AlignCenter);
    QFont ft = titulo_->font();
    ft.setBold(true);
    ft.setPointSizeF(12);
    titulo_->setFont(ft);
    QPalette pt = titulo_->palette();
    pt.setColor(QPalette::Window, corQt(quint32(cfg.CorTouch(33))));
    pt.setColor(QPalette::WindowText, corQt(quint32(cfg.CorTouch(34))));
    titulo_->setPalette(pt);
    titulo_->setAutoFillBackground(true);
    lista_ = new QListWidget(frLista);
    lista_->setGeometry(tw(0, 480, 5940, 4920));
    QFont fl = lista_->font();
    fl.setBold(true);
    fl.setPointSizeF(11);
    lista_->setFont(fl);
    lista_->setStyleSheet(QStringLiteral("QListWidget::item { padding: 7px 4px; }")); // rows a finger can hit
    actualLbl_ = new QLabel(QStringLiteral(" [CONFIGURAÇÃO BASE]"), frLista);
    actualLbl_->setGeometry(tw(0, 5460, 5940, 420));
    actualLbl_->setFont(ft);
    auto* frBotao = new QWidget(frBase);
    frBotao->setGeometry(tw(6120, 60, 2100, 5910));
    static const char* const legendas[6] = {"NOVA", "ELIMINAR", "SELECCIONAR", "SAIR", "ALTERAR NOME", "COPIAR"};
    // Holds indexes into legendas by screen position: position 0 shows entry 2, SELECCIONAR, and
    // position 1 shows entry 0, NOVA.
    static const int ordem[6] = {2, 0, 4, 1, 5, 3}; // top to bottom
    QFont fb = font();
    fb.setBold(true);
    fb.setPointSizeF(9.5);
    for (int p = 0; p < 6; ++p) {
        const int i = ordem[p];
        auto* b = new BtnEnh(frBotao);
        // Each button is 900 high in a step of 990, which leaves a gap of 90; the last one starts
        // at 4950 and ends at 5850, inside the 5910 of the panel.
        b->setGeometry(tw(0, p * 990, 2100, 900));
        b->setText(QString::fromUtf8(legendas[i]));
        b->setBorderMode(0);
        b->setMainColor(quint32(cfg.CorTouch(58)));
        b->setForeColor(quint32(cfg.CorTouch(59)));
        b->setSurroundColor(fundo);
        b->setTextFont(BtnEnh::Principal, fb);
        b->setFocusPolicy(Qt::NoFocus);
        // Stored by caption index, not by screen position, so the connections below and Botao(i)
        // do not change when ordem is rearranged.
        botoes_[i] = b;
    }
    connect(botoes_[0], &QAbstractButton::clicked, this, &frmGestConfg::Nova);
    connect(botoes_[1], &QAbstractButton::clicked, this, &frmGestConfg::Eliminar);
    connect(botoes_[2], &QAbstractButton::clicked, this, &frmGestConfg::Seleccionar);
    connect(botoes_[3], &QAbstractButton::clicked, this, &frmGestConfg::Sair);
    connect(botoes_[4], &QAbstractButton::clicked, this, &frmGestConfg::AlterarNome);
    connect(botoes_[5], &QAbstractButton::clicked, this, &frmGestConfg::Copiar);
    // itemClicked comes from user clicks and not from setCurrentRow, so EscolheLinha can set the
    // current row without calling itself again.
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { EscolheLinha(lista_->row(it)); });
    // Must come last: it fills lista_, writes actualLbl_ and enables or disables botoes_[1], which
    // all have to exist by then.
    Abrir();
}

// Index 0 or below gives the bare name, "CFGTX.Txt"; 4 gives "CFGTX04.Txt". Two digits is a
// minimum width, so 100 would give three.
QString frmGestConfg::NomeFicheiro(const QString& base, int indice)
{
    return base + (indice > 0 ? QStringLiteral("%1").arg(indice, 2, 10, QLatin1Char('0')) : QString()) +
           QStringLiteral(".Txt");
}

// Strips only a prefix at the start of the label: "[3] - LOJA" gives "LOJA", and a label without
// the prefix comes back whole.
QString frmGestConfg::NomeDaLinha(const QString& rotulo)
{
    static const QRegularExpression prefixo(QStringLiteral("^\\[\\d+\\] - "));
    const QRegularExpressionMatch m = prefixo.match(rotulo);
    return m.hasMatch() ? rotulo.mid(m.capturedLength()) : rotulo;
}

// On a case-sensitive file system this finds an existing "CFG.TXT" when asked for "CFG.Txt", so no
// second file is created beside it. Without a match the requested spelling is returned, which is
// the path a new file gets.
QString frmGestConfg::Caminho(const QString& pasta, const QString& nome)
{
    const QDir d(pasta);
    const QStringList achados = d.entryList(QDir::Files);
    for (const QString& f : achados)
        if (f.compare(nome, Qt::CaseInsensitive) == 0) return d.filePath(f);
    return d.filePath(nome);
}

// Appends to the rows already there, so callers clear lista_ first.
bool frmGestConfg::LerLista()
{
    const QString f = Caminho(cfg_.Pasta(), QStringLiteral("CFG.Txt"));
    QString e;
    std::optional<QStringList> linhas = platform::TextFile::readLines(f, &e);
    // The default list is created only when the file does not exist. A file that exists but cannot
    // be read is reported and never overwritten with the single base name.
    if (!linhas && !QFileInfo::exists(f)) {
        platform::TextFile::writeLines(f, {kBase}, false, &e);
        linhas = platform::TextFile::readLines(f, &e);
    }
    if (!linhas) {
        erro(QStringLiteral("FALHA AO ABRIR LISTA DE CONFIGURAÇÕES"), e);
        return false;
    }
    for (const QString& l : *linhas) acrescenta(l.trimmed().toUpper());
    return true;
}

// Rewrites the whole file in row order and without the "[n] - " prefixes, since the numbers are
// derived from the position when the list is read.
bool frmGestConfg::GravarLista()
{
    QStringList linhas;
    for (int i = 0; i < lista_->count(); ++i) linhas << NomeDaLinha(lista_->item(i)->text());
    QString e;
    if (!platform::TextFile::writeLines(Caminho(cfg_.Pasta(), QStringLiteral("CFG.Txt")), linhas, false, &e)) {
        erro(QStringLiteral("FALHA AO GRAVAR LISTA DE CONFIGURAÇÕES"), e);
        return false;
    }
    return true;
}

void frmGestConfg::acrescenta(const QString& nome)
{
    // The number is taken before the row is added, so the first row of an empty list is "[1]". The
    // name is substituted last, which keeps a "%1" typed inside a name from being replaced.
    lista_->addItem(QStringLiteral("[%1] - %2").arg(lista_->count() + 1).arg(nome));
    // ELIMINAR is disabled while there is exactly one row, so the last configuration cannot be
    // deleted from the screen.
    botoes_[1]->setEnabled(lista_->count() != 1);
}

// Can be called again to reload the dialog: it centres on the sales screen, empties the rows and
// reads the list anew.
void frmGestConfg::Abrir()
{
    if (ecraVenda_) {
        const QPoint c = ecraVenda_->mapToGlobal(ecraVenda_->rect().center());
        move(c.x() - width() / 2, c.y() - height() / 2);
    }
    lista_->clear();
    if (!LerLista()) return;
    if (lista_->count() == 0) acrescenta(cfg_.NomeConfig()); // as it stands, neither trimmed nor upper-cased
    // With no row highlighted actual_ is still 0, so SELECCIONAR then picks the base
    // configuration.
    actual_ = 0;
    // A configuration index past the list leaves no row current.
    if (cfg_.IndiceConfig() >= 0 && cfg_.IndiceConfig() < lista_->count()) EscolheLinha(cfg_.IndiceConfig());
    else lista_->setCurrentRow(-1);
}

// Rows out of range are ignored and leave the previous choice in place. The name reaches the
// settings at once, before SELECCIONAR is pressed.
void frmGestConfg::EscolheLinha(int linha)
{
    if (linha < 0 || linha >= lista_->count()) return;
    actual_ = linha;
    lista_->setCurrentRow(linha);
    const QString nome = NomeDaLinha(lista_->item(linha)->text());
    actualLbl_->setText(QStringLiteral("[") + nome + QStringLiteral("]"));
    cfg_.setNomeConfig(nome);
}

// A PedeNome that has been set replaces the keyboard dialog entirely. The keyboard is one shared
// instance, so its input fields are filled again on each call, and texto changes only when the
// user confirms.
bool frmGestConfg::pede(const QString& titulo, QString& texto, bool editou, QWidget* dono)
{
    if (PedeNome) return PedeNome(titulo, QStringLiteral("Designação :"), texto, editou, dono);
    widgets::frmVerTeclado& k = widgets::frmVerTeclado::instancia();
    k.Titulo = titulo;
    k.campo = QStringLiteral("Designação :");
    k.bEditou = editou;
    k.texto = texto;
    k.ShowForm(dono);
    if (k.bOk) texto = k.texto;
    return k.bOk;
}

// Copies the contents of each file type from one index to the other. A failure is reported for
// that file and the loop goes on with the rest.
void frmGestConfg::copia(int de, int para)
{
    for (const char* tipo : kTipos) {
        const QString t = QString::fromLatin1(tipo);
        const QString origem = Caminho(cfg_.Pasta(), NomeFicheiro(t, de));
        const QString destino = Caminho(cfg_.Pasta(), NomeFicheiro(t, para));
        QString e;
        const std::optional<QStringList> linhas = platform::TextFile::readLines(origem, &e);
        if (!linhas || !platform::TextFile::writeLines(destino, *linhas, false, &e))
            erro(QStringLiteral("ERRO AO FAZER CÓPIA DE FICHEIRO"), e); // that target stays as it was
    }
}

void frmGestConfg::Nova()
{
    QString nome;
    if (!pede(QStringLiteral("NOVA CONFIGURAÇÃO"), nome, false, ecraVenda_)) return;
    // The row count before adding is the index of the new configuration: with rows 0 to 2 it is 3,
    // the base files are copied to "CFGPOSTO03.Txt" and so on, and the row reads "[4] - NAME".
    const int n = lista_->count();
    copia(0, n);
    acrescenta(nome.trimmed().toUpper());
    GravarLista();
}

void frmGestConfg::Eliminar()
{
    const int k = actual_;
    if (k < 0 || k >= lista_->count()) return;
    // The running configuration cannot go; the base chosen without a list (-1) is row 0.
    const int emUso = cfg_.IndiceConfig() < 0 ? 0 : cfg_.IndiceConfig();
    if (emUso == k) {
        RotinasPosto::MostraMsgBox(QStringLiteral("NÃO PODE ELIMINAR A CONFIGURAÇÃO QUE ESTÁ EM USO!"), 16, kTitulo);
        return;
    }
    const QString nome = NomeDaLinha(lista_->item(k)->text());
    // Any answer other than 6 leaves before a row or file has been touched.
    if (RotinasPosto::MostraMsgBox(QStringLiteral("CONFIRMA A ELIMINAÇÃO DA CONFIGURAÇÃO [") + nome + QStringLiteral("] ?"),
                                   36, kTitulo) != 6)
        return;
    // takeItem hands ownership of the item to the caller, hence the delete.
    delete lista_->takeItem(k);
    // The count is already one lower here. Deleting 1 out of 0 to 3 copies 2 to 1 and then 3 to 2;
    // the ascending order matters, because each source must be read before it is overwritten. The
    // files of the old last index stay on disk.
    for (int i = k; i <= lista_->count() - 1; ++i) copia(i + 1, i);
    // The running configuration's files moved down one index: its number follows them.
    if (cfg_.IndiceConfig() > k) {
        // Kept and written back so that the running configuration has the same name after its
        // index changes.
        const QString nomeAntes = cfg_.NomeConfig();
        cfg_.setIndiceConfig(int16_t(cfg_.IndiceConfig() - 1));
        cfg_.setNomeConfig(nomeAntes);
    }
    // Saving comes before the reload, which takes the names from the file and numbers them afresh:
    // the row "[3] - X" after a deleted second row becomes "[2] - X".
    GravarLista();
    lista_->clear();
    LerLista();
    if (k > 0) {
        EscolheLinha(k - 1);
    } else {
        actual_ = 0;
        lista_->setCurrentRow(-1);
    }
    botoes_[1]->setEnabled(lista_->count() != 1);
}

void frmGestConfg::Seleccionar()
{
    // Only here does the highlighted row become the running index. Nothing in this class sets
    // bSeleccionar back to false, so a caller that reuses the dialog has to do it.
    cfg_.setIndiceConfig(int16_t(actual_));
    bSeleccionar = true;
    hide();
}

void frmGestConfg::AlterarNome()
{
    const int k = actual_;
    if (k < 0 || k >= lista_->count()) return;
    QString texto = NomeDaLinha(lista_->item(k)->text());
    if (!pede(QStringLiteral("EDITAR NOME CONFIGURAÇÃO"), texto, true, this)) return;
    // Rebuilds the label with the same number, because GravarLista reads the names from the
    // labels. The files are tied to the index, so a rename leaves them alone.
    lista_->item(k)->setText(QStringLiteral("[%1] - %2").arg(k + 1).arg(texto.trimmed().toUpper()));
    GravarLista();
}

void frmGestConfg::Copiar()
{
    RotinasPosto::MostraMsgBox(QStringLiteral("FUNÇÃO NÃO IMPLEMENTADA!"), 64, kTitulo);
}

// Closing the window acts like SAIR: the dialog is hidden, not closed, and bSeleccionar is left as
// it was.
void frmGestConfg::closeEvent(QCloseEvent* e)
{
    e->ignore();
    hide();
}
