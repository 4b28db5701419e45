#include "exchange/ui/frmEditorCfgCpy.h"
#include "exchange/ui/frmSelBDs.h"

#include "base/RotinasDialogos.h"
#include "base/RotinasLigacao.h"
#include "base/ValoresPrograma.h"
#include "db/Connection.h"
#include "platform/TextFile.h"
#include "platform/Val.h"
#include "widgets/BtnEnh.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kTitulo = QStringLiteral("Dorvamelix");
const QString kLigacaoDefeito = QStringLiteral(
    "Provider=MSDataShape.1;Persist Security Info=False;Connect Timeout=45;Data Source=DORVAMELIX;"
    "Data Provider=MSDASQL.1;SERVER=(LOCAL)\\DORVAMELIX;DATABASE=master;UID=sa;PWD=");
const QString kCopiaDefeito = QStringLiteral("T=COPIA DE FICHEIRO PARA ZIP\r\nF=<Ficheiro 1>\r\nD=<Destino>\r\nB=<BD 1>\r\n"
                                             "L=<Localização para ficheiros de backup>\r\n");

QLabel* rotulo(const QString& t, QWidget* pai)
{
    auto* l = new QLabel(t, pai);
    l->setWordWrap(true);
    return l;
}

QPushButton* botaoLista(const QString& t, QWidget* pai)
{
    auto* b = new QPushButton(t, pai);
    b->setFixedSize(40, 34);
    return b;
}

widgets::BtnEnh* botaoBarra(const QString& t, const QString& nome, QWidget* pai)
{
    auto* b = new widgets::BtnEnh(pai);
    b->setObjectName(nome);
    b->setCaption(t);
    b->setMinimumSize(120, 48);
    return b;
}

} // namespace

frmEditorCfgCpy::frmEditorCfgCpy(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Configuração"));
    setMinimumSize(780, 560);
    auto* raiz = new QVBoxLayout(this);
    vistas = new QStackedWidget(this);
    raiz->addWidget(vistas, 1);

    // Settings view.
    auto* frCfg = new QWidget(vistas);
    frCfg->setObjectName(QStringLiteral("frCfg"));
    auto* cfg = new QVBoxLayout(frCfg);
    auto* linhaServ = new QHBoxLayout;
    EcrServer = new QLineEdit(frCfg);
    EcrUser = new QLineEdit(frCfg);
    EcrSenha = new QLineEdit(frCfg);
    EcrSenha->setEchoMode(QLineEdit::Password);
    btLigar = new QPushButton(QStringLiteral("Testar"), frCfg);
    btLigar->setObjectName(QStringLiteral("btLigar"));
    btLigar->setMinimumHeight(34);
    linhaServ->addWidget(rotulo(QStringLiteral("Servidor"), frCfg));
    linhaServ->addWidget(EcrServer, 3);
    linhaServ->addWidget(rotulo(QStringLiteral("Utilizador"), frCfg));
    linhaServ->addWidget(EcrUser, 1);
    linhaServ->addWidget(rotulo(QStringLiteral("Senha"), frCfg));
    linhaServ->addWidget(EcrSenha, 1);
    linhaServ->addWidget(btLigar);
    cfg->addLayout(linhaServ);
    EcrTitulo = new QLineEdit(frCfg);
    EcrTitulo->setAlignment(Qt::AlignCenter);
    cfg->addWidget(EcrTitulo);

    auto* meio = new QHBoxLayout;
    auto* esq = new QVBoxLayout;
    esq->addWidget(rotulo(QStringLiteral("[B] - Backups de ..."), frCfg));
    ListBD = new QListWidget(frCfg);
    esq->addWidget(ListBD, 1);
    auto* linhaBD = new QHBoxLayout;
    NewBd = new QLineEdit(frCfg);
    btMaisBD = botaoLista(QStringLiteral("+"), frCfg);
    btMenosBD = botaoLista(QStringLiteral("-"), frCfg);
    linhaBD->addWidget(NewBd, 1);
    linhaBD->addWidget(btMaisBD);
    linhaBD->addWidget(btMenosBD);
    esq->addLayout(linhaBD);
    chkCompress = new QCheckBox(QStringLiteral("SQL suporta compressão [@=1]"), frCfg);
    esq->addWidget(chkCompress);
    meio->addLayout(esq, 2);

    auto* dir = new QVBoxLayout;
    dir->addWidget(rotulo(QStringLiteral("[L] - Destino + Prefixo para cada backup do SQL:"), frCfg));
    EcrPrefixo = new QLineEdit(frCfg);
    dir->addWidget(EcrPrefixo);
    const QString rotulosF[2] = {QStringLiteral("[F] - Ficheiro ou grupo de ficheiros (?,*) a incluir no ZIP"),
                                 QStringLiteral("[C] - Ficheiros ou grupo de ficheiros a copiar")};
    for (int i = 0; i < 2; ++i) {
        dir->addWidget(rotulo(rotulosF[i], frCfg));
        auto* l = new QHBoxLayout;
        EcrFiles[i] = new QComboBox(frCfg);
        EcrFiles[i]->setEditable(true);
        EcrFiles[i]->setInsertPolicy(QComboBox::NoInsert);
        btMais[i] = botaoLista(QStringLiteral("+"), frCfg);
        btMenos[i] = botaoLista(QStringLiteral("-"), frCfg);
        l->addWidget(EcrFiles[i], 1);
        l->addWidget(btMais[i]);
        l->addWidget(btMenos[i]);
        dir->addLayout(l);
        if (i == 0) {
            dir->addWidget(rotulo(QStringLiteral("[D] - Nome completo para o ficheiro ZIP"), frCfg));
            EcrZip = new QLineEdit(frCfg);
            dir->addWidget(EcrZip);
        }
    }
    dir->addWidget(rotulo(QStringLiteral("[A] - Pasta destino da cópia de ficheiros"), frCfg));
    EcrCopy = new QLineEdit(frCfg);
    dir->addWidget(EcrCopy);
    dir->addStretch(1);
    meio->addLayout(dir, 3);
    cfg->addLayout(meio, 1);

    auto* fundo = new QHBoxLayout;
    chkDel = new QCheckBox(QStringLiteral("[E] - Eliminar ficheiros na pasta destino com mais do que "), frCfg);
    nDias = new QLineEdit(frCfg);
    nDias->setAlignment(Qt::AlignRight);
    nDias->setMaxLength(3);
    nDias->setFixedWidth(60);
    nDias->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), nDias));
    EcrTimeOut = new QLineEdit(frCfg);
    EcrTimeOut->setFixedWidth(80);
    fundo->addWidget(chkDel);
    fundo->addWidget(nDias);
    fundo->addWidget(rotulo(QStringLiteral("dias"), frCfg));
    fundo->addStretch(1);
    fundo->addWidget(rotulo(QStringLiteral("Timeout :"), frCfg));
    fundo->addWidget(EcrTimeOut);
    cfg->addLayout(fundo);
    vistas->addWidget(frCfg);

    // Raw view.
    auto* bruto = new QWidget(vistas);
    auto* b = new QVBoxLayout(bruto);
    const QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    b->addWidget(new QLabel(QStringLiteral(" InstDV.txt"), bruto));
    Odbc = new QPlainTextEdit(bruto);
    Odbc->setFont(fixa);
    Odbc->setFixedHeight(110);
    b->addWidget(Odbc);
    b->addWidget(new QLabel(QStringLiteral(" copy.txt"), bruto));
    texto = new QPlainTextEdit(bruto);
    texto->setFont(fixa);
    b->addWidget(texto, 1);
    vistas->addWidget(bruto);

    auto* barra = new QHBoxLayout;
    barra->addStretch(1);
    EditButton = botaoBarra(QStringLiteral("Editor"), QStringLiteral("EditButton"), this);
    btBds = botaoBarra(QStringLiteral("Bases de dados"), QStringLiteral("btBds"), this);
    OKButton = botaoBarra(QStringLiteral("Gravar"), QStringLiteral("OKButton"), this);
    CancelButton = botaoBarra(QStringLiteral("Abandonar"), QStringLiteral("CancelButton"), this);
    for (auto* x : {EditButton, btBds, OKButton, CancelButton}) barra->addWidget(x);
    raiz->addLayout(barra);

    for (QLineEdit* e : {EcrTitulo, EcrPrefixo, EcrZip, EcrCopy, EcrTimeOut, nDias, EcrServer, EcrUser, EcrSenha})
        connect(e, &QLineEdit::textEdited, this, [this] { alterado(); });
    for (QComboBox* c : EcrFiles) connect(c, &QComboBox::editTextChanged, this, [this] { alterado(); });
    for (QCheckBox* c : {chkCompress, chkDel}) connect(c, &QCheckBox::toggled, this, [this] { alterado(); });
    connect(chkDel, &QCheckBox::toggled, this, [this] { regraEliminar(); });
    connect(texto, &QPlainTextEdit::textChanged, this, [this] { alterado(); });
    connect(Odbc, &QPlainTextEdit::textChanged, this, [this] { alterado(); });
    connect(nDias, &QLineEdit::editingFinished, this, [this] { nDias->setText(QString::number(int(platform::Val(nDias->text())))); });
    connect(btMaisBD, &QPushButton::clicked, this, [this] { maisBD(); });
    connect(btMenosBD, &QPushButton::clicked, this, [this] { menosBD(); });
    for (int i = 0; i < 2; ++i) {
        connect(btMais[i], &QPushButton::clicked, this, [this, i] { maisFicheiro(i); });
        connect(btMenos[i], &QPushButton::clicked, this, [this, i] { menosFicheiro(i); });
    }
    connect(btLigar, &QPushButton::clicked, this, [this] { TestarLigacao(); });
    connect(EditButton, &widgets::BtnEnh::clicked, this, [this] { MudaVista(); });
    connect(OKButton, &widgets::BtnEnh::clicked, this, [this] { Gravar(); });
    connect(CancelButton, &widgets::BtnEnh::clicked, this, [this] {
        bOk = false;
        close();
    });
    connect(btBds, &widgets::BtnEnh::clicked, this, [this] { EscolherBasesDados(); });
}

frmEditorCfgCpy::~frmEditorCfgCpy() { apagaTemporarios(); }

QString frmEditorCfgCpy::pasta() const
{
    const QString p = DV2004RotinasBase::Valores().PastaPrograma;
    return p.isEmpty() ? QDir::currentPath() : p;
}

bool frmEditorCfgCpy::VistaConfiguracao() const { return vistas->currentIndex() == 0; }

void frmEditorCfgCpy::alterado()
{
    if (carregando_) OKButton->setEnabled(true);
}

void frmEditorCfgCpy::regraEliminar()
{
    nDias->setEnabled(chkDel->isChecked());
}

void frmEditorCfgCpy::showEvent(QShowEvent* e)
{
    if (!carregado_) Carrega();
    QDialog::showEvent(e);
}

void frmEditorCfgCpy::Carrega()
{
    carregado_ = true;
    const QDir d(pasta());
    carregando_ = false;
    vistas->setCurrentIndex(0);
    const auto inst = platform::TextFile::readAll(d.filePath(QStringLiteral("InstDV.txt")));
    Odbc->setPlainText(inst ? *inst : kLigacaoDefeito);
    const auto copia = platform::TextFile::readAll(d.filePath(QStringLiteral("copy.txt")));
    texto->setPlainText(copia ? *copia : kCopiaDefeito);
    carregando_ = true;
    QString erro;
    if (!platform::TextFile::writeText(d.filePath(QStringLiteral("Tmp.txt")), texto->toPlainText(), false, &erro)
        || !platform::TextFile::writeText(d.filePath(QStringLiteral("Tmp1.txt")), Odbc->toPlainText(), false, &erro)) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("ERRO:") + erro, kTitulo, 1);
    } else {
        CarregarFicheiroCopia(d.filePath(QStringLiteral("Tmp.txt")));
        CarregarFicheiroLigacao(d.filePath(QStringLiteral("Tmp1.txt")));
    }
    OKButton->setEnabled(false);
    bOk = false;
    if (MyDono) setGeometry(MyDono->geometry());
    if (!usoKV && MyDono) MyDono->hide();
}

void frmEditorCfgCpy::CarregarFicheiroCopia(const QString& ficheiro)
{
    carregando_ = false;
    for (QLineEdit* e : {EcrPrefixo, EcrZip, EcrCopy, EcrTimeOut, NewBd}) e->clear();
    ListBD->clear();
    for (QComboBox* c : EcrFiles) {
        c->clear();
        c->setEditText(QString());
    }
    if (const platform::Resultado r = cfg_.LoadConfiguracao(ficheiro, false); !r)
        DV2004RotinasBase::MostraInfo(QStringLiteral("ERRO:") + r.texto(), kTitulo, 1);
    EcrPrefixo->setText(cfg_.PrefixoBackup());
    EcrCopy->setText(cfg_.PastaCopy());
    EcrZip->setText(cfg_.FicheiroZIP());
    EcrTimeOut->setText(QString::number(cfg_.TempoCn()));
    ListBD->addItems(cfg_.ListaBD());
    if (ListBD->count()) ListBD->setCurrentRow(0);
    const QStringList* listas[2] = {&cfg_.FilesZIP(), &cfg_.FilesCopy()};
    for (int i = 0; i < 2; ++i) {
        EcrFiles[i]->addItems(*listas[i]);
        if (EcrFiles[i]->count()) EcrFiles[i]->setCurrentIndex(EcrFiles[i]->count() - 1);
    }
    nDias->setText(QString::number(cfg_.nDias()));
    chkDel->setChecked(cfg_.EliminarFiles());
    regraEliminar();
    chkCompress->setChecked(cfg_.CompressBD());
    EcrTitulo->setText(cfg_.Titulo().trimmed().isEmpty() ? QStringLiteral("BACKUPS BASE DADOS/CÓPIA DE FICHEIROS") : cfg_.Titulo());
    carregando_ = true;
}

void frmEditorCfgCpy::CarregarFicheiroLigacao(const QString& ficheiro)
{
    carregando_ = false;
    EcrServer->clear();
    EcrUser->clear();
    EcrSenha->clear();
    if (const platform::Resultado r = cfg_.LoadLigacaoINSTDV(ficheiro); r) {
        EcrServer->setText(cfg_.Server);
        EcrUser->setText(cfg_.User);
        EcrSenha->setText(cfg_.Senha);
    } else {
        DV2004RotinasBase::MostraInfo(r.texto(), kTitulo, 4);
    }
    carregando_ = true;
}

platform::Resultado frmEditorCfgCpy::GravarFicheiroCopia()
{
    // The time-out as a 16-bit whole number, halves to even, at least 45.
    const double t = std::nearbyint(platform::Val(EcrTimeOut->text()));
    if (t < -32768 || t > 32767) return platform::Resultado::recusada(QStringLiteral("Timeout fora dos limites: %1").arg(EcrTimeOut->text()));
    carregando_ = false;
    cfg_.setTitulo(EcrTitulo->text());
    QStringList bds;
    for (int i = 0; i < ListBD->count(); ++i) bds << ListBD->item(i)->text();
    cfg_.setListaBD(bds);
    cfg_.setPrefixoBackup(EcrPrefixo->text());
    QStringList fs[2];
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < EcrFiles[i]->count(); ++k) fs[i] << EcrFiles[i]->itemText(k);
    cfg_.setFilesZIP(fs[0]);
    cfg_.setFicheiroZIP(EcrZip->text());
    cfg_.setFilesCopy(fs[1]);
    cfg_.setPastaCopy(EcrCopy->text());
    cfg_.setEliminarFiles(chkDel->isChecked());
    cfg_.setNDias(int(platform::Val(nDias->text())));
    cfg_.setCompressBD(chkCompress->isChecked());
    cfg_.setTempoCn(int(t));
    texto->setPlainText(cfg_.LinhasConfiguracao().join(QStringLiteral("\n")));
    carregando_ = true;
    return {};
}

void frmEditorCfgCpy::GravarFicheiroLigacao()
{
    carregando_ = false;
    cfg_.Server = EcrServer->text();
    cfg_.Senha = EcrSenha->text();
    cfg_.User = EcrUser->text();
    const QDateTime agora = QDateTime::currentDateTime();
    Odbc->setPlainText(cfg_.GetConnectionDados(true) + QStringLiteral("\n") + QString(53, u'=') + QStringLiteral("\n CRIADO EM ")
                       + agora.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" ÀS ") + agora.toString(QStringLiteral("HH:mm:ss"))
                       + QStringLiteral("\n"));
    carregando_ = true;
}

void frmEditorCfgCpy::MudaVista()
{
    const QDir d(pasta());
    if (VistaConfiguracao()) {
        if (const platform::Resultado r = GravarFicheiroCopia(); !r) {
            DV2004RotinasBase::MostraInfo(QStringLiteral("ERRO:") + r.texto(), kTitulo, 1);
            return;
        }
        GravarFicheiroLigacao();
        vistas->setCurrentIndex(1);
        EditButton->setCaption(QStringLiteral("Configurar"));
        return;
    }
    QString erro;
    if (!platform::TextFile::writeText(d.filePath(QStringLiteral("Tmp.txt")), texto->toPlainText(), false, &erro)
        || !platform::TextFile::writeText(d.filePath(QStringLiteral("Tmp1.txt")), Odbc->toPlainText(), false, &erro)) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("ERRO:") + erro, kTitulo, 1);
        return;
    }
    CarregarFicheiroCopia(d.filePath(QStringLiteral("Tmp.txt")));
    CarregarFicheiroLigacao(d.filePath(QStringLiteral("Tmp1.txt")));
    vistas->setCurrentIndex(0);
    EditButton->setCaption(QStringLiteral("Editor"));
}

bool frmEditorCfgCpy::Gravar()
{
    const QDir d(pasta());
    QString erro;
    bool ok = true;
    if (VistaConfiguracao()) {
        const platform::Resultado r = GravarFicheiroCopia();
        ok = r.ok();
        if (ok) GravarFicheiroLigacao();
        else erro = r.texto();
    }
    ok = ok && platform::TextFile::writeText(d.filePath(QStringLiteral("copy.txt")), texto->toPlainText(), false, &erro)
         && platform::TextFile::writeText(d.filePath(QStringLiteral("InstDV.txt")), Odbc->toPlainText(), false, &erro);
    if (!ok) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Falha ao gravar o ficheiro.\r\n» ") + erro + QStringLiteral(" «"), kTitulo, 1);
        return false;
    }
    bOk = true;
    close();
    return true;
}

bool frmEditorCfgCpy::TestarLigacao()
{
    const QString s = cfg_.Server, p = cfg_.Senha, u = cfg_.User;
    cfg_.Server = EcrServer->text().trimmed();
    cfg_.Senha = EcrSenha->text().trimmed();
    cfg_.User = EcrUser->text().trimmed();
    const QString linha = DV2004RotinasBase::DescodificaSenhaLigacao(cfg_.GetConnectionDados(true));
    cfg_.Server = s;
    cfg_.Senha = p;
    cfg_.User = u;
    vistas->widget(0)->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    db::Connection cn;
    cn.ConnectionTimeout = 30;
    cn.CommandTimeout = 45;
    const bool ok = cn.Open(linha);
    QApplication::restoreOverrideCursor();
    if (ok) DV2004RotinasBase::MostraInfo(QStringLiteral("Ligação operacional..."), kTitulo, 1);
    else DV2004RotinasBase::MostraInfo(cn.lastError(), QStringLiteral("Falha na ligação..."), 4);
    vistas->widget(0)->setEnabled(true);
    return ok;
}

void frmEditorCfgCpy::maisBD()
{
    alterado();
    const QString t = NewBd->text().trimmed();
    if (t.isEmpty()) return;
    for (int i = 0; i < ListBD->count(); ++i)
        if (ListBD->item(i)->text().compare(t, Qt::CaseInsensitive) == 0) return;
    ListBD->addItem(t);
    ListBD->setCurrentRow(ListBD->count() - 1);
}

void frmEditorCfgCpy::menosBD()
{
    alterado();
    if (ListBD->currentRow() < 0) return;
    delete ListBD->takeItem(ListBD->currentRow());
    if (ListBD->count()) ListBD->setCurrentRow(ListBD->count() - 1);
}

void frmEditorCfgCpy::maisFicheiro(int i)
{
    alterado();
    const QString t = EcrFiles[i]->currentText();
    if (t.trimmed().isEmpty()) return;
    for (int k = 0; k < EcrFiles[i]->count(); ++k)
        if (EcrFiles[i]->itemText(k).compare(t, Qt::CaseInsensitive) == 0) return;
    EcrFiles[i]->addItem(t);
    EcrFiles[i]->setCurrentIndex(EcrFiles[i]->count() - 1);
}

void frmEditorCfgCpy::menosFicheiro(int i)
{
    alterado();
    QComboBox* c = EcrFiles[i];
    const int p = c->currentIndex();
    if (p < 0) return;
    c->removeItem(p);
    if (c->count()) c->setCurrentIndex(std::min(p, c->count() - 1));
}

void frmEditorCfgCpy::apagaTemporarios()
{
    const QDir d(pasta());
    QFile::remove(d.filePath(QStringLiteral("Tmp.txt")));
    QFile::remove(d.filePath(QStringLiteral("Tmp1.txt")));
}

void frmEditorCfgCpy::closeEvent(QCloseEvent* e)
{
    apagaTemporarios();
    if (!usoKV && MyDono) {
        MyDono->move(pos());
        MyDono->show();
    }
    if (bOk && AposGravar) AposGravar();
    QDialog::closeEvent(e);
}

void frmEditorCfgCpy::EscolherBasesDados()
{
    frmSelBDs d(this);
    d.UsoCFG = VistaConfiguracao();
    d.ArrayBDS = ListBD;
    d.ListaTexto = texto->toPlainText();
    if (AntesEscolha) AntesEscolha(d);
    else d.exec();
    if (!d.bOk) return;
    if (!d.UsoCFG) texto->setPlainText(d.ListaTexto);
    alterado();
}
