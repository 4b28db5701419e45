/*
 * Writes a print's pages to a file of the type in TipoExport and, if asked, packs the file and
 * sends it by e-mail. Carrega or EscolherFicheiro settles the target in alvo_, and the export
 * button stays off until there is one. ExecutarExportacao works out the page range, has
 * ExportarFicheiro write it and passes the result on to packing and mailing. The recipients live
 * in email_, which the address picker changes in place. Type, name and print must be set before
 * Mostra, because Carrega reads them.
 */
#include "exchange/ui/frm07Export.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "exchange/export/EnvioExportacao.h"
#include "exchange/ui/frm07EMailAdress.h"
#include "print/report/Exportacao.h"
#include "print/report/Relatorio.h"
#include "print/report/SaidaRelatorio.h"
#include "widgets/BtnEnh.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// One row per export type. tipo must be in capitals, as formato compares it with the type in upper
// case. titulo is read as UTF-8 and the other texts as Latin-1, so only titulo may hold accents.
struct Formato {
    const char* tipo;
    const char* titulo;
    const char* extensao;
    const char* filtro;
    const char* padrao;
    const char* dialogo;
};
// Excel goes out as an OOXML workbook, so it carries that format's extension.
const Formato kFormatos[] = {
    {"EXCEL", "EXPORTAR FICHEIRO DE EXCEL (*.xls)", ".xlsx", "Excel Format (*.xlsx)| *.xlsx", "*.xlsx", "Export to Excel"},
    {"RTF", "EXPORTAR FICHEIRO DE WORD (*.rtf)", ".rtf", "Rich Text Format (*.RTF)| *.RTF", "*.RTF", "Export to RTF"},
    {"PDF", "EXPORTAR FICHEIRO PDF (*.PDF)", ".pdf", "Portable Document Format (*.PDF)| *.PDF", "*.PDF", "Export to PDF"},
    {"HTML", "EXPORTAR FICHEIRO HTML (*.htm)", ".html", "Hyper Text Mark-Up Language (*.HTM)| *.HTM", "*.HTM", "Export to HTML"},
    {"TXT", "EXPORTAR FICHEIRO DE TEXTO (;) (*.txt)", ".txt", "Ficheiro de Texto(*.txt)| *.txt", "*.txt", "Exportar para TXT"},
    {"TXT2", "EXPORTAR FICHEIRO PLANO DE TEXTO (*.txt)", ".txt", "Ficheiro de Texto(*.txt)| *.txt", "*.txt", "Exportar para TXT"},
};

// "description|pattern" as the file dialog's own filter, "description (pattern)": a description
// that already shows its pattern in brackets keeps them and is not given them twice.
QString filtroDialogo(const QString& filtro)
{
    const qsizetype barra = filtro.indexOf(u'|');
    if (barra < 0) return filtro.trimmed();
    QString descricao = filtro.left(barra).trimmed();
    const QString padrao = filtro.mid(barra + 1).trimmed();
    // "Ficheiro de Texto(*.txt)| *.txt" is split at the bar; the bracket at the end is cut off,
    // leaving "Ficheiro de Texto", and the result is "Ficheiro de Texto (*.txt)".
    if (descricao.endsWith(u')') && descricao.contains(u'(')) descricao = descricao.left(descricao.lastIndexOf(u'(')).trimmed();
    return descricao + QStringLiteral(" (") + padrao + u')';
}

// Gives a row of the static table, not to be freed, or null for an unknown type. Each caller
// decides what null means, from an empty extension to an export that writes nothing.
const Formato* formato(const QString& tipo)
{
    const QString t = tipo.toUpper();
    for (const Formato& f : kFormatos)
        if (t == QLatin1String(f.tipo)) return &f;
    return nullptr;
}

widgets::BtnEnh* tecla(QWidget* pai, const QString& legenda, QSize tamanho)
{
    auto* b = new widgets::BtnEnh(pai);
    b->setCaption(legenda);
    b->setFixedSize(tamanho);
    return b;
}

} // namespace

frm07Export::frm07Export(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Exportar"));
    resize(660, 560);
    auto* v = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("EXPORTAR MAPA"), this);
    QFont ft = lblTitulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 3);
    lblTitulo->setFont(ft);
    lblTitulo->setAlignment(Qt::AlignCenter);
    v->addWidget(lblTitulo);
    auto* fich = new QHBoxLayout;
    lblFile = new QLabel(this);
    lblFile->setFrameShape(QFrame::StyledPanel);
    lblFile->setMinimumHeight(44);
    lblFile->setWordWrap(true);
    BtFile = tecla(this, QStringLiteral("Ficheiro"), QSize(120, 50));
    fich->addWidget(lblFile, 1);
    fich->addWidget(BtFile);
    v->addLayout(fich);

    // Radio buttons exclude each other by parent. OptPag lives in frPag and OptVer in frMail, so
    // choosing pages does not disturb the choice between recipients and attachments.
    auto* frPag = new QFrame(this);
    auto* g = new QGridLayout(frPag);
    g->addWidget(new QLabel(QStringLiteral("Vamos exportar :"), frPag), 0, 0);
    const char* opt[3] = {"Todas as Páginas", "Da Página ", "Pagina Actual"};
    for (int i = 0; i < 3; ++i) {
        OptPag[i] = new QRadioButton(QString::fromUtf8(opt[i]), frPag);
        OptPag[i]->setMinimumHeight(36);
        // toggled also fires for the button switched off, so opcoes looks at the state and not at
        // the sender. No button is checked in this constructor, so PagInf and PagSup exist by the
        // time it first runs.
        connect(OptPag[i], &QRadioButton::toggled, this, [this] { opcoes(); });
    }
    g->addWidget(OptPag[0], 1, 0);
    g->addWidget(OptPag[1], 2, 0);
    g->addWidget(OptPag[2], 3, 0);
    PagInf = new QSpinBox(frPag);
    PagSup = new QSpinBox(frPag);
    for (QSpinBox* s : {PagInf, PagSup}) {
        s->setRange(0, 99999);
        s->setMinimumSize(90, 36);
    }
    g->addWidget(PagInf, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("a"), frPag), 2, 2);
    g->addWidget(PagSup, 2, 3);
    g->setColumnStretch(4, 1);
    v->addWidget(frPag);
    ChkZIP = new QCheckBox(QStringLiteral("Ficheiro em formato compactado (ZIP)"), this);
    chkMail = new QCheckBox(QStringLiteral("Enviar por E-Mail"), this);
    for (QCheckBox* c : {ChkZIP, chkMail}) c->setMinimumHeight(32);
    v->addWidget(ChkZIP);
    v->addWidget(chkMail);

    frMail = new QFrame(this);
    auto* m = new QHBoxLayout(frMail);
    m->setContentsMargins(0, 0, 0, 0);
    auto* esq = new QVBoxLayout;
    btAdress = tecla(frMail, QStringLiteral("Endereços"), QSize(120, 50));
    esq->addWidget(btAdress);
    OptVer[0] = new QRadioButton(QStringLiteral("Destinatários"), frMail);
    OptVer[1] = new QRadioButton(QStringLiteral("Anexos"), frMail);
    for (QRadioButton* o : OptVer) {
        o->setMinimumHeight(32);
        esq->addWidget(o);
        // The two frames are created further down; nothing checks a button before that, so the
        // handler does not meet them unset.
        connect(o, &QRadioButton::toggled, this, [this] {
            frEnderecos->setVisible(OptVer[0]->isChecked());
            FrAnexos->setVisible(OptVer[1]->isChecked());
        });
    }
    esq->addStretch();
    m->addLayout(esq);
    frEnderecos = new QFrame(frMail);
    auto* env = new QVBoxLayout(frEnderecos);
    env->setContentsMargins(0, 0, 0, 0);
    env->addWidget(new QLabel(QStringLiteral(" Destinatários do Email"), frEnderecos));
    ListAdress = new QListWidget(frEnderecos);
    env->addWidget(ListAdress);
    FrAnexos = new QFrame(frMail);
    auto* anx = new QVBoxLayout(FrAnexos);
    anx->setContentsMargins(0, 0, 0, 0);
    anx->addWidget(new QLabel(QStringLiteral(" Documentos a  Anexar (+)"), FrAnexos));
    ListaAnexos = new QListWidget(FrAnexos);
    anx->addWidget(ListaAnexos);
    BtGetFiles = tecla(FrAnexos, QStringLiteral("Carregar Anexos"), QSize(180, 44));
    anx->addWidget(BtGetFiles);
    m->addWidget(frEnderecos, 1);
    m->addWidget(FrAnexos, 1);
    v->addWidget(frMail, 1);

    Barra = new QProgressBar(this);
    Barra->setTextVisible(true);
    v->addWidget(Barra);
    auto* b = new QHBoxLayout;
    b->addStretch();
    const char* bt[2] = {"Exportar", "Sair"};
    for (int i = 0; i < 2; ++i) {
        Botao[i] = tecla(this, QString::fromLatin1(bt[i]), QSize(140, 54));
        b->addWidget(Botao[i]);
    }
    v->addLayout(b);

    connect(chkMail, &QCheckBox::toggled, this, [this] { caixaMail(); });
    connect(BtFile, &widgets::BtnEnh::clicked, this, [this] { EscolherFicheiro(); });
    connect(btAdress, &widgets::BtnEnh::clicked, this, &frm07Export::Enderecos);
    connect(BtGetFiles, &widgets::BtnEnh::clicked, this, [] {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Rotina não implementada nesta aplicação!"), QString(), 1);
    });
    // A failed run leaves the window open for another try.
    connect(Botao[0], &widgets::BtnEnh::clicked, this, [this] {
        if (ExecutarExportacao()) {
            ok = true;
            hide();
            done(QDialog::Accepted);
        }
    });
    connect(Botao[1], &widgets::BtnEnh::clicked, this, [this] {
        ok = false;
        hide();
        done(QDialog::Rejected);
    });
}

QString frm07Export::Extensao(const QString& tipo)
{
    const Formato* f = formato(tipo);
    return f ? QString::fromLatin1(f->extensao) : QString();
}

void frm07Export::opcoes()
{
    const bool faixa = OptPag[1]->isChecked();
    PagInf->setEnabled(faixa);
    PagSup->setEnabled(faixa);
}

void frm07Export::caixaMail()
{
    frMail->setEnabled(chkMail->isChecked());
}

// QProgressBar replaces %p with the percentage, so 50 shows as 50% after the caption. repaint
// draws at once, because the export keeps this thread busy and the event loop would not draw it
// meanwhile.
void frm07Export::barra(int v, const QString& legenda)
{
    Barra->setValue(v);
    Barra->setFormat(legenda + QStringLiteral(" %p%"));
    Barra->repaint();
}

void frm07Export::mostraEnderecos(const QString& separador)
{
    ListAdress->clear();
    const char* tipo[3] = {"Para:", "Cc:", "Bcc:"};
    for (int l = 0; l < 3; ++l)
        for (int k = 1; k <= email_.AdressCount(l); ++k)
            ListAdress->addItem(QString::fromLatin1(tipo[l]) + separador + email_.GetAdress(l, k));
}

void frm07Export::Carrega()
{
    const Formato* f = formato(TipoExport);
    lblTitulo->setText(f ? QString::fromUtf8(f->titulo) : QStringLiteral("EXPORTAR SEM DEFINIÇÃO"));
    // The name comes in without its extension: MAPA with type PDF becomes MAPA.pdf. An empty name
    // becomes the extension alone, which the length test below tells from a real name.
    if (f) NomeFicheiro += QString::fromLatin1(f->extensao);
    email_.TipoMail = Cls07Email::TipoMailPosto();
    // Export is switched off before the target is looked for, and on again only where one is set.
    Botao[0]->setEnabled(false);
    OptPag[0]->setChecked(true);
    chkMail->setChecked(false);
    ChkZIP->setChecked(false);
    // setChecked emits toggled only on a change, and chkMail starts unchecked, so both methods are
    // called directly to set the fields and the mail frame.
    opcoes();
    caixaMail();
    const int n = Folhas ? Folhas->PageCount() : 0;
    PagInf->setValue(1);
    PagSup->setValue(n);
    lblFile->clear();
    ListAdress->clear();
    Barra->hide();
    email_.Iniciar();
    if (Directo) {
        if (!MailAdress.trimmed().isEmpty()) email_.AddAdress(0, MailAdress);
        mostraEnderecos(QStringLiteral(" "));
        alvo_ = QDir(DV2004RotinasBase::PastaPrograma()).filePath(NomeFicheiro + u'.' + TipoExport);
        lblFile->setText(alvo_);
        chkMail->setChecked(true);
        Botao[0]->setEnabled(true);
    }
    // The longest bare extensions, .xlsx and .html, have five characters and so do not pass as a
    // name. AB.pdf has six and is taken; A.pdf has five and is not.
    if (!NomeFicheiro.trimmed().isEmpty() && NomeFicheiro.size() > 5) {
        alvo_ = NomeFicheiro;
        lblFile->setText(alvo_);
        Botao[0]->setEnabled(true);
    }
    for (QRadioButton* o : OptVer) o->setVisible(DocID != 0);
    // The frames are also set directly: when OptVer[0] is still checked from an earlier run,
    // setChecked emits nothing and its handler does not run.
    FrAnexos->hide();
    OptVer[0]->setChecked(true);
    frEnderecos->show();
}

void frm07Export::Mostra()
{
    Carrega();
    base::servicos().executaJanela(*this);
}

void frm07Export::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first showing moves the focus, so a direct export can be started from the keyboard
    // at once.
    if (!activado_ && Directo) Botao[0]->setFocus();
    activado_ = true;
}

bool frm07Export::EscolherFicheiro()
{
    const Formato* f = formato(TipoExport);
    if (!f) {
        Botao[0]->setEnabled(false);
        return false;
    }
    base::PedidoFicheiro p;
    p.gravar = true;
    p.ficheiro = alvo_;
    p.titulo = QString::fromLatin1(f->dialogo);
    p.extensao = QString::fromLatin1(f->padrao);
    p.filtros = {filtroDialogo(QString::fromLatin1(f->filtro))};
    const base::RespostaFicheiro r = base::servicos().escolheFicheiro(p);
    // Cancelling drops the former target too, and the export button goes off until a file is
    // chosen.
    if (r.escolhido) {
        alvo_ = r.caminho;
        titulo_ = QFileInfo(r.caminho).fileName();
        lblFile->setText(alvo_);
    } else {
        alvo_.clear();
        titulo_.clear();
    }
    Botao[0]->setEnabled(r.escolhido);
    return r.escolhido;
}

void frm07Export::Enderecos()
{
    frm07EMailAdress p(this);
    // The picker works on email_ itself, and ok decides whether the list here is drawn again. With
    // AdoCn null the picker opens a connection of its own.
    p.EmailAdress = &email_;
    p.AdoCn = AdoCn;
    p.Mostra();
    if (email_.ok) mostraEnderecos(QString());
}

// Writes pages de to ate, both included and counted from 1, to alvo_. Folhas is used without a
// test, so it must not be null here; ExecutarExportacao sees to that, since no print means 0 pages
// and no call. An unknown type writes nothing and counts as success.
bool frm07Export::ExportarFicheiro(int de, int ate)
{
    const Formato* f = formato(TipoExport);
    if (!f) return true;
    const QString t = QString::fromLatin1(f->tipo);
    platform::Resultado r;
    if (t == u"EXCEL") r = report::Exportacao::Excel(*Folhas, alvo_, de, ate);
    else if (t == u"RTF") r = report::Exportacao::Rtf(*Folhas, alvo_, de, ate);
    else if (t == u"PDF") r = report::SaidaRelatorio::GravaPdf(*Folhas, alvo_, de, ate);
    else if (t == u"HTML") r = report::Exportacao::Html(*Folhas, alvo_, de, ate);
    else if (t == u"TXT") r = report::Exportacao::TextoDelimitado(*Folhas, alvo_, QStringLiteral(";"), de, ate);
    else r = report::Exportacao::Texto(*Folhas, alvo_, de, ate);
    if (!r) {
        // The error stands alone: no bar behind it saying the file was written.
        Barra->hide();
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO EXPORTAR FICHEIRO"), 0,
                                      r.textoMotor().isEmpty() ? r.texto() : r.textoMotor());
    }
    return r.ok();
}

// There is a single way out, at the end, where the two buttons switched off here come on again, so
// a new branch must not return early. The result is false only when writing or packing failed.
bool frm07Export::ExecutarExportacao()
{
    Botao[0]->setEnabled(false);
    Botao[1]->setEnabled(false);
    const bool zip = ChkZIP->isChecked();
    Barra->show();
    const int n = Folhas ? Folhas->PageCount() : 0;
    int de = 1, ate = n;
    const QString copiar = QStringLiteral(" Copiar Páginas ");
    if (OptPag[0]->isChecked()) {
        barra(25, copiar);
    } else if (OptPag[2]->isChecked()) {
        barra(25, copiar);
        // A current page outside 1 to n gives 0 to 0, which counts below as no page.
        de = ate = (PagActual >= 1 && PagActual <= n) ? PagActual : 0;
    } else {
        barra(0, copiar);
        // The typed range is cut to what exists: 0 to 99 in a print of 12 pages becomes 1 to 12. A
        // reversed range, such as 8 to 3, selects nothing.
        ate = std::min(int(std::lround(PagSup->value())), n);
        de = std::max(int(std::lround(PagInf->value())), 1);
        // This only moves the bar: pages 3 to 5 show 33, 66 and 100. When the range is empty the
        // loop does not run, so its division by zero is not reached.
        for (int p = ate, copiadas = 1; p >= de; --p, ++copiadas) barra(int(copiadas * 100.0 / (ate - de + 1)), copiar);
    }
    // A selection that holds no page writes nothing; the run still counts as done.
    const bool nada = n == 0 || de < 1 || de > ate;
    // The file is being written, not yet written: the bar ends only when it is.
    barra(zip ? 40 : 50, QStringLiteral(" Gravar Ficheiro ... "));
    // Lets the window draw before the long write. User input is held back, so no click or key acts
    // on the window in the middle of the run.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    bool r = true;
    if (!nada && formato(TipoExport)) {
        r = ExportarFicheiro(de, ate);
        if (r) {
            barra(zip ? 80 : 100, QStringLiteral(" Gravar Ficheiro ... "));
            // enviar_ is what the mail carries: the file itself, or the archive once Compacta has
            // made it.
            enviar_ = alvo_;
            if (zip) {
                // An archive not made ends the run there: nothing goes out as if it were done.
                const auto z = EnvioExportacao::Compacta(alvo_, [this](const QString& f, int pct) { barra(pct, f); });
                if (z) {
                    enviar_ = *z;
                } else {
                    Barra->hide();
                    DV2004RotinasBase::MostraErro(z.resultado().texto(), 0, z.resultado().textoMotor());
                    r = false;
                }
            }
            Barra->hide();
            if (r && chkMail->isChecked()) {
                const QFileInfo fi(enviar_);
                const platform::Resultado e = EnvioExportacao::Envia(email_, QStringLiteral(" ENVIAR ") + (fi.exists() ? fi.fileName() : QString()),
                                                                     QStringLiteral("Documento em anexo"), enviar_);
                // A failed send is told but leaves r true, because the file is already written and
                // the run counts as done. A cancelled send gives no message.
                if (!e && e.tipo() != platform::Falha::Cancelada) DV2004RotinasBase::MostraInfo(e.texto(), QStringLiteral("Dorvamelix"), 1);
            }
        }
    } else {
        Barra->hide();
    }
    Botao[0]->setEnabled(true);
    Botao[1]->setEnabled(true);
    return r;
}
