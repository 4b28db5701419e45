/*
 * Puts a document's ATCUD line, QR code and certification phrase into a report section and refills
 * them page by page. The constructor adds the three controls hidden and keeps pointers to them, so
 * the section must outlive the block. Preenche takes the texts for the page's document from le,
 * which reads each document once and then answers from lidos_. The texts therefore don't follow a
 * change made to the document during the block's life.
 */
#include "print/fixed/BlocoFiscal.h"

#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "documents/TextoQRCode.h"
#include "platform/Val.h"
#include "print/fixed/ControlosFixos.h"
#include "print/layouts/arDocCfg.h"
#include "print/report/Controlo.h"
#include "print/report/Seccao.h"

#include <QDate>

using namespace ControlosFixos;

BlocoFiscal::BlocoFiscal(report::Seccao& s, double x, double y, double lado, double xf, double yf, double largura)
{
    // The ATCUD label is 180 high and the code starts right under it: with y = 1000 the QR
    // control's top is 1180.
    constexpr double alturaAtcud = 180;
    atcud_ = poeRotulo(s, "lblATCUD", {}, x, y, lado, alturaAtcud, 6);
    qr_ = s.AddControl(QStringLiteral("QRCodeAX.QR"), QStringLiteral("QRFiscal"));
    qr_->Left = x;
    qr_->Top = y + alturaAtcud;
    qr_->Width = qr_->Height = lado;
    qr_->setProperty(QStringLiteral("ErrorCorrectionLevel"), 1);
    frase_ = poeRotulo(s, "lblCertificacao", {}, xf, yf, largura, 200, 6, false, 1);
    // Hidden until Preenche decides, so a page not yet filled shows none of them.
    for (report::Controlo* c : {atcud_, qr_, frase_}) c->Visible = false;
}

BlocoFiscal::Textos BlocoFiscal::le(db::Connection& cn, qint32 id) const
{
    // A document that runs over several pages is queried, and its QR text built, only once; a QR
    // failure is kept too and answered again for each page.
    if (auto it = lidos_.constFind(id); it != lidos_.cend()) return *it;
    Textos t;
    db::Recordset d = cn.OpenRecordset(QStringLiteral("SELECT D.SAFT_Assinatura, D.ATCUD, D.DataEmiDocumento, D.TipoDestDocumento, T.SAFTTipoDoc "
                                                      "FROM Documento AS D INNER JOIN TipoDocumento AS T ON D.IdTipoDoc = T.IdTipoDoc "
                                                      "WHERE D.IdDocumento = ?"),
                                       {id});
    if (d.ok() && !d.Eof()) {
        const QString assinatura = d.Text(QStringLiteral("SAFT_Assinatura")).trimmed();
        t.assinado = db::assinado(assinatura);
        if (t.assinado) {
            t.atcud = QStringLiteral("ATCUD:") + d.Text(QStringLiteral("ATCUD")).trimmed();
            const platform::ResultadoDe<QString> qr = DV2004RotinasBase::TextoQRCodeDocumento(id, cn);
            if (qr) t.qr = *qr;
            else t.semQr = qr.resultado();
            // The phrase by the same rules as the configurable layouts' page header.
            const config::Cls2004Empresa& empresa = config::empresa();
            // Ten characters hold the day in either order of the two formats tried below; a time
            // after it is cut off.
            const QString data = d.Text(QStringLiteral("DataEmiDocumento")).trimmed().left(10);
            QDate emissao = QDate::fromString(data, QStringLiteral("yyyy-MM-dd"));
            if (!emissao.isValid()) emissao = QDate::fromString(data, QStringLiteral("dd-MM-yyyy"));
            // The full legal phrase needs a Portuguese licence and an issue date on or after
            // certification. With another country, an earlier date or an unreadable one, only
            // Certificado's text is printed.
            if (empresa.LicencaPais == u"PT" && emissao.isValid() && emissao >= config::configBase().DtCertificacao())
                t.frase = arDocCfg::TextoLegal(arDocCfg::Certificado(cn, id, assinatura), int(platform::Val(d.Text(QStringLiteral("SAFTTipoDoc")))),
                                               int(platform::Val(d.Text(QStringLiteral("TipoDestDocumento")))), empresa.CertificadoMapa());
            else
                t.frase = arDocCfg::Certificado(cn, id, assinatura);
        }
    }
    lidos_.insert(id, t);
    return t;
}

platform::Resultado BlocoFiscal::Preenche(db::Connection& cn, qint32 id)
{
    const Textos t = id > 0 ? le(cn, id) : Textos{};
    // A QR text that could not be built would print a wrong code on a tax document.
    const bool falhou = !t.semQr.ok();
    // Texts and visibility are both rewritten at every call, because the same controls serve all
    // pages and would otherwise keep the previous document's values. An id of 0 or less goes
    // through here with empty texts and hides everything.
    atcud_->setProperty(QStringLiteral("Caption"), t.atcud);
    atcud_->Visible = t.assinado;
    qr_->setProperty(QStringLiteral("DataString"), falhou ? QString() : t.qr);
    // A QR failure hides only the code; the ATCUD line and the phrase still print.
    qr_->Visible = t.assinado && !falhou;
    frase_->setProperty(QStringLiteral("Caption"), t.frase);
    frase_->Visible = t.assinado && !t.frase.isEmpty();
    return t.semQr.comContexto(QStringLiteral("O código QR do documento %1 não pôde ser gerado").arg(id));
}

// Read back from the control, so it answers for the document of the last Preenche.
QString BlocoFiscal::Frase() const { return frase_->property(QStringLiteral("Caption")).toString(); }
