/*
 * Shows a file's text in a plain editor, and can fill that editor instead with the SQL lines
 * picked out of a listing file. The first show loads NomeFile, so the caller sets it beforehand;
 * the button runs ImportarSQL, which passes the chosen file's bytes through LinhasSQL. Both routes
 * replace the whole text and go through paraCaixa, which turns CR LF and then any lone CR into LF,
 * in that order so that a CR LF does not become two line ends.
 */
#include "listings/ui/frm2004ListaTxt.h"

#include "base/RotinasDialogos.h"
#include "listings/text/cls2004ListaDOS.h"
#include "platform/TextFile.h"
#include "ui/DialogosFicheiro.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Line ends as the box keeps them (one paragraph a line).
QString paraCaixa(QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n'); }
} // namespace

frm2004ListaTxt::frm2004ListaTxt(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Visualizador para Texto"));
    setModal(true);
    // CustomizeWindowHint drops the default title bar buttons, leaving the title and the close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Editor = new QPlainTextEdit(this);
    Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    btImportar = new QPushButton(QStringLiteral("Importar SQL(Dos)"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(8, 8, 8, 8);
    v->addWidget(Editor, 1);
    auto* h = new QHBoxLayout;
    h->addWidget(btImportar);
    h->addStretch(1);
    h->addWidget(CancelButton);
    v->addLayout(h);
    connect(btImportar, &QPushButton::clicked, this, &frm2004ListaTxt::ImportarSQL);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(800, 600);
}

void frm2004ListaTxt::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A hidden window gets another show event when it returns; the flag keeps that one from
    // loading over text imported or typed since.
    if (!carregado_) {
        carregado_ = true;
        if (!NomeFile.isEmpty()) Carrega();
    }
}

void frm2004ListaTxt::Carrega()
{
    QFile f(NomeFile);
    if (!f.open(QIODevice::ReadOnly)) {
        DV2004RotinasBase::MostraErro(QStringLiteral("Falha a editar texto."), 53, f.errorString());
        return;
    }
    Editor->setPlainText(paraCaixa(platform::TextFile::decode(f.readAll())));
}

QString frm2004ListaTxt::LinhasSQL(const QByteArray& bytes)
{
    QString r;
    // The tag matches in either case but only as the first four characters: "#sl:SELECT 1" gives
    // "SELECT 1" and CR LF, and a line that starts otherwise is dropped.
    for (const QString& l : cls2004ListaDOS::LerLinhas(bytes))
        if (l.left(4).toUpper() == u"#SL:") r += l.mid(4) + QStringLiteral("\r\n");
    return r;
}

void frm2004ListaTxt::ImportarSQL()
{
    QString caminho, titulo, filtro = QStringLiteral("Ficheiro Texto(*.txt)|*.txt");
    bool soLeitura = false;
    int indice = 1;
    long flags = 0;
    if (!DV2004CommonDlg::DialogoAbrir(caminho, titulo, true, false, soLeitura, false, filtro, indice, QString(), QString(),
                                       QString(), -1, flags)
        || caminho.isEmpty())
        return;
    Editor->clear();
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return;
    Editor->setPlainText(paraCaixa(LinhasSQL(f.readAll())));
}
