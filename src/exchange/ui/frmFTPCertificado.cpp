/*
 * Edits the FTP settings held in Cert and moves them between the form and certificate files. The
 * constructor's first load and LerCertificado both end in MostrarCertificado when they succeed,
 * and in an emptied form when they fail. Saving passes through gravarComo, which hands the chosen
 * path to GravarFicheiroCertificado or, for a file sealed under a phrase, to ExportarCertificado.
 * The boxes are the working copy: edits reach Cert when one of those two starts. The "Gravar"
 * button doubles as the change mark, turned on by edits and off again once the form is filled or
 * cleared.
 */
#include "exchange/ui/frmFTPCertificado.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "base/Servicos.h"
#include "exchange/posto/cls2004FTP.h"
#include "widgets/BtnEnh.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QToolBar>

frmFTPCertificado::frmFTPCertificado(const QString& pasta, QWidget* parent) : QDialog(parent), Cert(std::make_unique<cls2004FTP>())
{
    setWindowTitle(QStringLiteral("EMISSÃO DE CERTIFICADOS DE FTP"));
    resize(560, 380);
    auto* g = new QGridLayout(this);
    auto* barra = new QToolBar(this);
    g->addWidget(barra, 0, 0, 1, 4);
    auto* titulo = new QLabel(QStringLiteral("CERTIFICADO DE FTP"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    g->addWidget(titulo, 1, 0, 1, 4);
    LblMsg = new QLabel(this);
    g->addWidget(LblMsg, 2, 0, 1, 4);
    const char* const rotulos[] = {" Endereço de FTP", " Canal de Dados", " Utilizador", " Senha de Acesso"};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulos[i]), this), i + 3, 0);
        EcrTxt[i] = new QLineEdit(this);
        EcrTxt[i]->setMinimumHeight(36);
        g->addWidget(EcrTxt[i], i + 3, 1, 1, 3);
        // Botao[0] is still null when this is connected, so no box may be given text before the
        // loop that creates the buttons; the first texts are set by the load at the end of the
        // constructor.
        connect(EcrTxt[i], &QLineEdit::textChanged, this, [this] { Botao[0]->setEnabled(true); });
    }
    EcrTxt[3]->setEchoMode(QLineEdit::Password);
    // Unticked, a site that offers no TLS is refused before the login is sent.
    ChkSemTLS = new QCheckBox(QStringLiteral("Servidor local sem TLS (inseguro: a senha segue sem cifra)"), this);
    ChkSemTLS->setMinimumHeight(36);
    g->addWidget(ChkSemTLS, 7, 1, 1, 3);
    connect(ChkSemTLS, &QCheckBox::toggled, this, [this] { Botao[0]->setEnabled(true); });
    const char* const textos[] = {"Gravar", "Novo", "Exportar Certificado", "Sair"};
    for (int i = 0; i < 4; ++i) {
        Botao[i] = new widgets::BtnEnh(this);
        Botao[i]->setCaption(QString::fromUtf8(textos[i]));
        Botao[i]->setMinimumSize(i == 2 ? 150 : 110, 52);
        g->addWidget(Botao[i], 8, i);
    }
    g->setRowStretch(9, 1);
    barra->addAction(QStringLiteral("Abrir"), this, [this] {
        // false asks for a file to open, where gravarComo passes true for one to write; an empty
        // path means that nothing was chosen.
        const QString c = base::escolheCaminho(false, QStringLiteral("Ler Certificado FTP"), QString(), QStringLiteral("Certificado FTP (*.FTP)"));
        if (!c.isEmpty()) LerCertificado(c);
    })->setToolTip(QStringLiteral("Abrir um certificado"));
    barra->addAction(QStringLiteral("Novo"), this, &frmFTPCertificado::NovoCertificado)->setToolTip(QStringLiteral("Crira novo certificado"));
    barra->addAction(QStringLiteral("Guardar"), this, [this] { gravarComo(QStringLiteral("Server.FTP")); })->setToolTip(QStringLiteral("Guardar certificado"));
    barra->addAction(QStringLiteral("Fechar"), this, &QDialog::reject)->setToolTip(QStringLiteral("Fechar"));
    connect(Botao[0], &QAbstractButton::clicked, this, [this] { gravarComo(QStringLiteral("Server.FTP")); });
    connect(Botao[1], &QAbstractButton::clicked, this, &frmFTPCertificado::NovoCertificado);
    connect(Botao[2], &QAbstractButton::clicked, this, [this] { gravarComo(QStringLiteral("Encomendas.FTP"), true); });
    connect(Botao[3], &QAbstractButton::clicked, this, &QDialog::reject);

    const QString base = pasta.isEmpty() ? DV2004RotinasBase::PastaPrograma() : pasta;
    // r is declared in the condition, so the else branch can still say why the load failed. A
    // failure here opens no message box: the form comes up empty with the reason in LblMsg.
    if (const platform::Resultado r = Cert->LoadCertificadoFTP(base + QStringLiteral("/PR_FTP.FTP"), {}, true)) {
        MostrarCertificado();
    } else {
        LimparCamposCertificado();
        LblMsg->setText(r.texto());
        Cert->Iniciar();
    }
}

// Defined here, where cls2004FTP is a complete type: the header only declares it, and unique_ptr
// needs the full class to delete it.
frmFTPCertificado::~frmFTPCertificado() = default;

void frmFTPCertificado::MostrarCertificado()
{
    LblMsg->setText(QStringLiteral("CERTIFICADO VÁLIDO"));
    EcrTxt[0]->setText(Cert->FTPServer);
    EcrTxt[1]->setText(Cert->FTPDir);
    EcrTxt[2]->setText(Cert->FTPUser);
    EcrTxt[3]->setText(Cert->FTPPwd);
    ChkSemTLS->setChecked(Cert->SemTLS);
    // Has to follow the assignments above: setText and setChecked emit change signals that turn
    // this button on. Once off, it comes back with the next edit.
    Botao[0]->setEnabled(false);
    for (int i = 1; i < 4; ++i) Botao[i]->setEnabled(true);
}

void frmFTPCertificado::LimparCamposCertificado()
{
    for (QLineEdit* e : EcrTxt) e->clear();
    ChkSemTLS->setChecked(false);
    // Same order as in MostrarCertificado: clearing a filled box emits textChanged, which would
    // leave the button on.
    Botao[0]->setEnabled(false);
    for (int i = 1; i < 4; ++i) Botao[i]->setEnabled(true);
}

void frmFTPCertificado::NovoCertificado()
{
    LimparCamposCertificado();
    // LimparCamposCertificado does not touch LblMsg, so whoever calls it sets the message that
    // fits.
    LblMsg->setText(QStringLiteral("NOVO CERTIFICADO"));
    Cert->Iniciar();
}

QString frmFTPCertificado::pedeFrase(bool confirmar)
{
    // A function set in PedeFrase replaces the window altogether; it has to keep the same
    // convention, an empty string for giving up.
    if (PedeFrase) return PedeFrase(confirmar);
    QDialog d(this);
    d.setObjectName(QStringLiteral("frmFraseCertificado"));
    d.setWindowTitle(QStringLiteral("Frase do certificado"));
    auto* v = new QVBoxLayout(&d);
    v->addWidget(new QLabel(confirmar ? QStringLiteral("Frase que fecha o certificado (pelo menos 8 caracteres).\n"
                                                       "Diga-a ao posto que o vai ler por outro meio que não o ficheiro.")
                                      : QStringLiteral("Frase com que o certificado foi exportado:"),
                            &d));
    auto* frase = new QLineEdit(&d);
    frase->setEchoMode(QLineEdit::Password);
    frase->setMinimumHeight(36);
    v->addWidget(frase);
    // Stays null when a sealed file is being opened, which tells the accept handler that there is
    // no second entry to compare.
    QLineEdit* repete = nullptr;
    if (confirmar) {
        v->addWidget(new QLabel(QStringLiteral("Repita a frase:"), &d));
        repete = new QLineEdit(&d);
        repete->setEchoMode(QLineEdit::Password);
        repete->setMinimumHeight(36);
        v->addWidget(repete);
    }
    auto* aviso = new QLabel(&d);
    v->addWidget(aviso);
    auto* botoes = new QDialogButtonBox(&d);
    botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setMinimumSize(110, 52);
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)->setMinimumSize(110, 52);
    v->addWidget(botoes);
    // Capturing the locals by reference works because exec blocks below until the window ends. A
    // mismatch returns without accept, so the window stays open with both entries for correction.
    connect(botoes, &QDialogButtonBox::accepted, &d, [&] {
        if (repete && repete->text() != frase->text()) {
            aviso->setText(QStringLiteral("As duas frases não são iguais."));
            return;
        }
        d.accept();
    });
    connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // Cancelling gives an empty string, and so does "OK" with nothing typed; callers treat both as
    // giving up.
    return d.exec() == QDialog::Accepted ? frase->text() : QString();
}

bool frmFTPCertificado::ExportarCertificado(const QString& caminho)
{
    // The form is copied into Cert before the phrase is asked for, so giving up there writes no
    // file but leaves Cert with the edited values.
    Cert->FTPServer = EcrTxt[0]->text();
    Cert->FTPDir = EcrTxt[1]->text();
    Cert->FTPUser = EcrTxt[2]->text();
    Cert->FTPPwd = EcrTxt[3]->text();
    Cert->SemTLS = ChkSemTLS->isChecked();
    const QString frase = pedeFrase(true);
    if (frase.isEmpty()) return false;
    const platform::Resultado r = Cert->SaveCertificadoSelado(caminho, frase);
    RotinasPosto::MostraMsgBox(r ? QStringLiteral("CERTIFICADO EXPORTADO") : r.texto(), 0, QString());
    return r.ok();
}

void frmFTPCertificado::LerCertificado(const QString& caminho)
{
    QString frase;
    // Whether a phrase is needed is found out from the file before it is loaded; an unsealed one
    // is loaded with frase empty. Giving up returns before Cert or the form is touched, so what
    // was on screen stays.
    if (cls2004FTP::Selado(caminho)) {
        frase = pedeFrase(false);
        if (frase.isEmpty()) return;
    }
    const platform::Resultado r = Cert->LoadCertificadoFTP(caminho, frase);
    if (r) {
        MostrarCertificado();
        return;
    }
    RotinasPosto::MostraMsgBox(r.texto(), 0, QString());
    // A failed load does not bring back the certificate shown before: the form ends up as after
    // NovoCertificado, with the reason already told in the message box.
    Cert->Iniciar();
    LimparCamposCertificado();
    LblMsg->setText(QStringLiteral("NOVO CERTIFICADO"));
}

bool frmFTPCertificado::GravarFicheiroCertificado(const QString& caminho)
{
    // The boxes are taken as typed, with no trimming or check at this point; if SaveCertificadoFTP
    // fails, its text takes the place of the success message.
    Cert->FTPServer = EcrTxt[0]->text();
    Cert->FTPDir = EcrTxt[1]->text();
    Cert->FTPUser = EcrTxt[2]->text();
    Cert->FTPPwd = EcrTxt[3]->text();
    Cert->SemTLS = ChkSemTLS->isChecked();
    const platform::Resultado r = Cert->SaveCertificadoFTP(caminho);
    RotinasPosto::MostraMsgBox(r ? QStringLiteral("CERTIFICADO REGISTADO") : r.texto(), 0, QString());
    return r.ok();
}

void frmFTPCertificado::gravarComo(const QString& proposto, bool selado)
{
    const QString c = base::escolheCaminho(true, selado ? QStringLiteral("Exportar Certificado FTP") : QStringLiteral("Gravar Certificado FTP"),
                                           proposto, QStringLiteral("Certificado FTP (*.FTP)"));
    if (c.isEmpty()) return;
    // selado picks the writer as well as the dialog title above. The returned bool is not needed
    // here, since both writers tell the user the outcome themselves.
    if (selado) ExportarCertificado(c);
    else GravarFicheiroCertificado(c);
}
