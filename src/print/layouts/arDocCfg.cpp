#include "print/layouts/arDocCfg.h"
#include "print/ClsImprimir.h"
#include "config/RotinasEmpresa.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "documents/TextoQRCode.h"
#include "base/DV2004RotinasGrelha.h"
#include "base/RotinasExtenso.h"
#include "base/RotinasTexto.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/RotinasSQL.h"
#include "platform/Format.h"
#include "users/cls2004UserFact.h"

#include <QDate>
#include "print/report/Controlo.h"
#include "print/report/Label.h"
#include "print/report/Line.h"

namespace {
enum Banda { Cabecalho = 0, Detalhe = 1, Rodape = 2 };

qint32 idDe(const QVariant& v) { return qint32(v.toLongLong()); }
} // namespace

arDocCfg::arDocCfg(ClsImprimir& job, const cls2004ConfigMapa& mapa)
    : job_(&job), cn_(job.AdoCn), modelo_(job.Modelo), mapa_(mapa), rel_(std::make_unique<report::Relatorio>())
{
}

arDocCfg::arDocCfg(db::Connection* cn, const QString& modelo, const cls2004ConfigMapa& mapa)
    : cn_(cn), modelo_(modelo), mapa_(mapa), rel_(std::make_unique<report::Relatorio>())
{
}

arDocCfg::~arDocCfg() = default;

QString arDocCfg::textoQR(qint32 id) const { return DV2004RotinasBase::TextoQRCodeDocumento(id, *cn_); }

bool arDocCfg::marcaDocumento(const QHash<QString, QVariant>& linha) const
{
    return linha.value(QStringLiteral("numviadoc")).toInt() == 1 && linha.value(QStringLiteral("facturado")).toInt() == 1;
}

QString arDocCfg::codigoProprio(const QString&, const QString&, bool& tratado) const
{
    tratado = false;
    return {};
}

QString arDocCfg::SubstituiMarcas(QString sql) const
{
    auto troca = [&](const char* marca, const QVariant& v) {
        sql.replace(QString::fromLatin1(marca), QString::number(v.toLongLong()), Qt::CaseInsensitive);
    };
    troca("![D]", linhaActual_.value(QStringLiteral("idDocumentoActual")));
    troca("![E]", linhaActual_.value(QStringLiteral("identidade")));
    troca("![P]", linhaActual_.value(QStringLiteral("idproduto")));
    troca("![L]", linhaActual_.value(QStringLiteral("idlinhadoc")));
    troca("![R]", 0);
    troca("![I]", 0);
    troca("![V]", linhaActual_.value(QStringLiteral("numviadoc")));
    troca("![X]", linhaActual_.value(QStringLiteral("numpagdoc")));
    return sql;
}

bool arDocCfg::Prepara(QString* erro)
{
    report::Relatorio& r = *rel_;
    r.Title = modelo_;
    r.LeftMargin = mapa_.LeftMargin;
    r.TopMargin = mapa_.TopMargin;
    r.BottomMargin = mapa_.BottomMargin;
    r.RightMargin = mapa_.RightMargin;
    // One page a document, copy and page: its header and footer are the group's, so they
    // print with the values of the page's own document; the line slots fill the page, which
    // keeps the footer in the same place on every page.
    report::Seccao& pagina = r.AddGroup(QStringLiteral("ghPagina"), QStringLiteral("ChavePagina"));
    pagina.NewPage = 1;
    report::Seccao* bandas[3] = {&pagina, &r.Detail(), &r.GroupFooter(0)};
    const char* chaves[3] = {"E1", "E2", "E3"};
    for (int b = 0; b < 3; ++b) {
        const Cls07EditObj* e = mapa_.Linha(QString::fromLatin1(chaves[b]));
        if (!e) {
            if (erro) *erro = QStringLiteral("O modelo %1 não tem a banda %2.").arg(modelo_, QString::fromLatin1(chaves[b]));
            return false;
        }
        bandas[b]->Height = e->numero(QStringLiteral("Altura"));
        bandas[b]->CanGrow = false;
    }
    for (const Cls07EditObj& e : mapa_.Elementos()) {
        if (!e.chave.startsWith(u'E') || e.chave.mid(1).toInt() < 4) continue;
        const int banda = e.inteiro(QStringLiteral("Seccao"));
        if (banda < 0 || banda > 2) continue;
        report::Seccao& s = *bandas[banda];
        const QString nome = e.texto(QStringLiteral("nome")).trimmed().isEmpty() ? e.chave : e.texto(QStringLiteral("nome")).trimmed();
        const double x = e.numero(QStringLiteral("Esquerda")), y = e.numero(QStringLiteral("Topo"));
        const double w = e.numero(QStringLiteral("Largura")), h = e.numero(QStringLiteral("Altura"));
        report::Controlo* c = nullptr;
        if (e.flag(QStringLiteral("QrCode"))) {
            // The ATCUD takes the top of the element's area, the code the square below it.
            const bool comAtcud = !e.flag(QStringLiteral("ATCUDOff"));
            double alt = 0;
            if (comAtcud) alt = (h == w || e.numero(QStringLiteral("ATCUD_Alt")) <= 0) ? 180 : e.numero(QStringLiteral("ATCUD_Alt"));
            c = s.AddControl(QStringLiteral("QRCodeAX.QR"), nome);
            c->Left = x;
            c->Top = y + alt;
            c->Width = c->Height = h - alt;
            c->setProperty(QStringLiteral("ErrorCorrectionLevel"), std::max(1, e.inteiro(QStringLiteral("ErrorCorrectionLevel"))));
            if (comAtcud) {
                report::Controlo* a = s.AddControl(QStringLiteral("DDActiveReports.Label"), nome + QStringLiteral("_atcud"));
                a->Left = x;
                a->Top = y;
                a->Width = h - alt;
                a->Height = alt;
                a->setProperty(QStringLiteral("Alignment"), 2);
                a->setProperty(QStringLiteral("WordWrap"), false);
                a->setProperty(QStringLiteral("Font.Name"), e.texto(QStringLiteral("LetraName")).trimmed().isEmpty() ? QStringLiteral("DejaVu Sans") : e.texto(QStringLiteral("LetraName")).trimmed());
                a->setProperty(QStringLiteral("Font.Size"), e.numero(QStringLiteral("LetraSize")) > 0 && h != w ? e.numero(QStringLiteral("LetraSize")) : 6);
                static const Cls07EditObj atcud = [] {
                    Cls07EditObj o;
                    o.valores.insert(QStringLiteral("camponome"), QStringLiteral("ATCUD"));
                    return o;
                }();
                ligados_.push_back({a, &atcud, banda});
            }
            ligados_.push_back({c, &e, banda});
            continue;
        } else if (e.flag(QStringLiteral("CodBarras"))) {
            c = s.AddControl(QStringLiteral("AnexBC"), nome);
            c->Left = x;
            c->Top = y;
            c->Width = w;
            c->Height = h;
            if (!e.texto(QStringLiteral("BarType")).isEmpty()) c->setProperty(QStringLiteral("Style"), e.texto(QStringLiteral("BarType")));
            c->setProperty(QStringLiteral("ShowText"), e.flag(QStringLiteral("ShowDesc")));
        } else if (e.texto(QStringLiteral("CampoNome")).trimmed().isEmpty() && e.flag(QStringLiteral("Linha"))) {
            c = s.AddControl(QStringLiteral("DDActiveReports.Line"), nome);
            c->setProperty(QStringLiteral("X1"), x);
            c->setProperty(QStringLiteral("Y1"), y);
            c->setProperty(QStringLiteral("X2"), x + w);
            c->setProperty(QStringLiteral("Y2"), y + h);
            c->setProperty(QStringLiteral("LineWeight"), 1);
        } else {
            c = s.AddControl(QStringLiteral("DDActiveReports.Label"), nome);
            c->Left = x;
            c->Top = y;
            c->Width = w;
            c->Height = h;
            c->setProperty(QStringLiteral("Alignment"), e.inteiro(QStringLiteral("AlignHorizontal")));
            c->setProperty(QStringLiteral("WordWrap"), false);
        }
        if (!c) {
            if (erro) *erro = QStringLiteral("O elemento %1 do modelo %2 não pode ser criado.").arg(e.chave, modelo_);
            return false;
        }
        if (!e.texto(QStringLiteral("LetraName")).trimmed().isEmpty()) c->setProperty(QStringLiteral("Font.Name"), e.texto(QStringLiteral("LetraName")).trimmed());
        if (e.numero(QStringLiteral("LetraSize")) > 0) c->setProperty(QStringLiteral("Font.Size"), e.numero(QStringLiteral("LetraSize")));
        c->setProperty(QStringLiteral("Font.Bold"), e.flag(QStringLiteral("LetraBold")));
        c->setProperty(QStringLiteral("Font.Italic"), e.flag(QStringLiteral("LetraItalic")));
        ligados_.push_back({c, &e, banda});
    }
    bandas[0]->Format = [this](report::Seccao&) { formata(Cabecalho); };
    bandas[1]->Format = [this](report::Seccao&) { formata(Detalhe); };
    bandas[2]->Format = [this](report::Seccao&) { formata(Rodape); };
    return true;
}

QString arDocCfg::codigoCampo(const QString& x, const QString& f, bool& semFormato) const
{
    semFormato = false;
    if (x.startsWith(u'$')) {
        const QString c = x.mid(1).toUpper();
        bool tratado = false;
        const QString proprio = codigoProprio(c, f, tratado);
        if (tratado) return proprio;
        const config::Cls2004Empresa& e = config::empresa();
        if (c.startsWith(u'@')) return DV2004RotinasBase::SubstituiDadosEmpresa(x.mid(2));
        if (c == u"U") return users::userFact().CODIGO.trimmed();
        if (c == u"NU") return users::userFact().nome.trimmed();
        if (c == u"D") return f.isEmpty() ? QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")) : platform::Format(QDate::currentDate(), f);
        if (c == u"DE") {
            const QDateTime d = DV2004RotinasBase::DataEmissaoListagem(false, {});
            return f.isEmpty() ? d.date().toString(QStringLiteral("dd-MM-yyyy")) : platform::Format(d, f);
        }
        if (c == u"E") return e.AppEmpresa.trimmed();
        if (c == u"M") return e.EmpresaMorada.trimmed();
        if (c == u"T") return e.EmpresaTelefones.trimmed();
        if (c == u"L") return e.EmpresaLocalidade.trimmed();
        if (c == u"C") return e.EmpresaCPostal.trimmed();
        if (c == u"NC") return e.EmpresaNCtr().trimmed();
        if (c == u"CS") return e.EmpresaCapitalSocial.trimmed();
        if (c == u"C0" || c == u"CO") return e.EmpresaConservatoria.trimmed();
        if (c == u"ES") return e.EmpresaObs.trimmed();
        if (c == u"LC") return e.AppTitulo.trimmed();
        if (c.size() == 2 && c[0] == u'P' && c[1] >= u'1' && c[1] <= u'5') return config::configBase().ParametroBIG(c.mid(1).toInt());
        if (c == u"QRCODE") return qrDe(idDe(linhaActual_.value(QStringLiteral("idDocumentoActual"))));
        return {};
    }
    if (x.startsWith(u'#')) {
        const QString c = x.mid(1).toUpper();
        if (c != u"ISPTOTAL" && c != u"SCERTOTAL" && c != u"CO2TOTAL") return {};
        // Fuel-tax totals of the document's lines.
        db::Recordset rs = cn_->OpenRecordset(QStringLiteral(
            "SELECT SUM(COALESCE(C.vISPKLnc, 0) * L.QuantLinhaDoc * (CASE WHEN COALESCE(C.QtNC, 0) = 0 THEN 1 ELSE C.QtNC END)) AS TotalISP, "
            "SUM(COALESCE(C.vSCERKLnc, 0) * L.QuantLinhaDoc * (CASE WHEN COALESCE(C.QtNC, 0) = 0 THEN 1 ELSE C.QtNC END)) AS TotalSCER, "
            "SUM(COALESCE(C.vCO2KLnc, 0) * L.QuantLinhaDoc * (CASE WHEN COALESCE(C.QtNC, 0) = 0 THEN 1 ELSE C.QtNC END) "
            "/ (CASE WHEN C.uCO2KLnc = 0 THEN 1 ELSE 1000 END)) AS TotalCO2 FROM Documento AS D "
            "INNER JOIN LinhaDocumento AS L ON D.IdDocumento = L.IdDocumento INNER JOIN LinhaDocNCombustivel AS C ON L.IdLinhaDoc = C.IdLinhaDoc "
            "WHERE D.IdDocumento = ?"), {linhaActual_.value(QStringLiteral("idDocumentoActual"))});
        if (!rs.ok()) return QStringLiteral("#Erro#");
        const QString col = c == u"ISPTOTAL" ? QStringLiteral("TotalISP") : c == u"SCERTOTAL" ? QStringLiteral("TotalSCER") : QStringLiteral("TotalCO2");
        const double v = rs.Eof() ? 0 : DV2004RotinasBase::TextoParaMoeda(rs.Text(col)).toDouble();
        return f.isEmpty() ? QString::number(v) : platform::Format(v, f);
    }
    // Any other text is a query: the first column of its rows, joined.
    db::Recordset rs = cn_->OpenRecordset(SubstituiMarcas(x));
    if (!rs.ok()) return QStringLiteral("#Erro#");
    QStringList partes;
    for (; !rs.Eof(); rs.MoveNext()) partes << rs.Text(0);
    if (partes.isEmpty()) return {};
    const QString r = partes.join(f.isEmpty() ? QStringLiteral("\r") : u' ' + f + u' ');
    semFormato = f.size() == 1 || r.size() > 250;
    return r;
}

QString arDocCfg::expressao(const QString& cmd, const QVariant& valor) const
{
    const QString t = valor.isNull() ? QString() : db::Recordset::textOf(valor);
    bool ok = false;
    double v = t.trimmed().toDouble(&ok);
    if (!ok) v = DV2004RotinasBase::TextoParaMoedaLocal(t).toDouble();
    auto numero = [](double d) { return platform::CStr(d); };
    if (cmd.isEmpty()) return t;
    const QChar op = cmd[0].toUpper();
    const QString resto = cmd.mid(1);
    const QString a = resto.trimmed();
    const double n = DV2004RotinasBase::TextoParaMoeda(resto).toDouble();
    switch (op.unicode()) {
    case '*': return numero(v * n);
    case '/': return n == 0 ? t : numero(v / n);
    case '-': return numero(v - n);
    case '+': return numero(v + n);
    case '>': return t.toUpper();
    case '<': return t.toLower();
    case 'S': {
        const QStringList p = a.split(u',');
        const int inicio = qRound(p.value(0).toDouble());
        const int tam = p.size() > 1 ? qRound(p.value(1).toDouble()) : 0;
        if (inicio < 1) return t;
        const QString longo = t + QString(250, u' ');
        return (tam < 1 ? longo.mid(inicio - 1) : longo.mid(inicio - 1, tam)).trimmed();
    }
    case 'D': return t.right(std::max(0, int(qRound(a.toDouble()))));
    case 'E': return (t + QString(250, u' ')).left(std::max(0, int(qRound(a.toDouble()))));
    case 'I': return a.contains(QStringLiteral("{}")) ? QString(a).replace(a.indexOf(QStringLiteral("{}")), 2, t) : a + t;
    case 'C': return DV2004RotinasBase::ElementoLista(int(qRound(v)) - 1, a);
    case 'V': return DV2004RotinasBase::EspacaValor(numero(v), a, 1);
    case 'X': return DV2004RotinasBase::EspacaTexto(numero(v), 1);
    case 'F': return DV2004RotinasBase::EspacaData(t, a, 1);
    case '@': return DV2004RotinasBase::SubstituiDadosEmpresa(a);
    default: return t;
    }
}

QString arDocCfg::qrDe(qint32 id) const
{
    auto it = qr_.find(id);
    if (it == qr_.end()) it = qr_.insert(id, textoQR(id));
    return *it;
}

QString arDocCfg::valor(const Cls07EditObj& e, const QHash<QString, QVariant>& linha) const
{
    const QString campo = e.texto(QStringLiteral("CampoNome")).trimmed();
    const QString texto = e.texto(QStringLiteral("texto"));
    const QString cmd = e.texto(QStringLiteral("cmdSQL")).trimmed();
    const QString formato = DV2004RotinasBase::FormatoPorCodigo(e.texto(QStringLiteral("Formato")).trimmed());
    const bool condicao = e.inteiro(QStringLiteral("Visivel")) == 20;
    QVariant v;
    bool semFormato = false;
    if (e.flag(QStringLiteral("Especial")) && !condicao) {
        v = codigoCampo(cmd, formato, semFormato);
        if (v.toString() == u"#Erro#" || cmd.startsWith(u'$') || cmd.startsWith(u'#')) semFormato = true;
    } else if (campo.isEmpty()) {
        return DV2004RotinasBase::SubstituiDadosEmpresa(texto);
    } else {
        v = linha.value(campo.toLower());
        if (!cmd.isEmpty() && !condicao) v = expressao(cmd, v);
    }
    if (e.flag(QStringLiteral("Extenso"))) {
        const QString t = v.toString();
        bool ok = false;
        const double d = t.trimmed().toDouble(&ok);
        return DV2004RotinasBase::ValorPorExtenso(ok ? Currency::fromDouble(d) : DV2004RotinasBase::TextoParaMoedaLocal(t),
                                                  e.texto(QStringLiteral("Formato")).trimmed(), QStringLiteral("2"));
    }
    if (!formato.isEmpty() && !semFormato && v.typeId() == QMetaType::QString) {
        // Exact numbers come from some engines as their text ("1.0000").
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) v = d;
    }
    QString t = v.isNull() ? QString() : (semFormato || formato.isEmpty() ? db::Recordset::textOf(v) : platform::FormatVariant(v, formato));
    if (!texto.isEmpty() && !t.isEmpty()) t = texto + u' ' + t;
    return t.trimmed().isEmpty() ? QString() : t;
}

void arDocCfg::formata(int banda)
{
    report::Relatorio& r = *rel_;
    linhaActual_.clear();
    for (const char* c : {"idDocumentoActual", "identidade", "idproduto", "idlinhadoc", "numviadoc", "numpagdoc", "numtotpag", "facturado",
                          "chavepagina"})
        linhaActual_.insert(QString::fromLatin1(c), r.Fields(QString::fromLatin1(c)));
    for (const Ligado& l : ligados_)
        if (l.banda == banda && !l.e->texto(QStringLiteral("CampoNome")).trimmed().isEmpty())
            linhaActual_.insert(l.e->texto(QStringLiteral("CampoNome")).trimmed().toLower(), r.Fields(l.e->texto(QStringLiteral("CampoNome")).trimmed()));
    if (banda == Cabecalho) {
        const qint32 id = idDe(linhaActual_.value(QStringLiteral("idDocumentoActual")));
        if (id > 0) {
            // Contents: each document, and each of its copies, at its first page.
            if (linhaActual_.value(QStringLiteral("numpagdoc")).toInt() == 1)
                r.TOCAdd(r.Fields(QStringLiteral("TxtNumDocumento")).toString().trimmed() + QStringLiteral("\\Via ")
                         + QString::number(linhaActual_.value(QStringLiteral("numviadoc")).toInt()));
            formatados_.insert(id);
            if (marcaDocumento(linhaActual_)) porMarcar_.insert(id);
        }
    }
    const QHash<QString, QVariant>& linha = linhaActual_;
    const int via = linha.value(QStringLiteral("numviadoc")).toInt();
    for (const Ligado& l : ligados_) {
        if (l.banda != banda) continue;
        const Cls07EditObj& e = *l.e;
        // Copy selection: 0 every copy, 1 the first only, 2 all but the first, 3..6 copy 2..5.
        const int vias = e.inteiro(QStringLiteral("ViasVer"));
        bool visivel = vias == 0 || (vias == 1 && via == 1) || (vias == 2 && via != 1) || (vias >= 3 && vias <= 6 && via == vias - 1);
        if (visivel && e.inteiro(QStringLiteral("Visivel")) == 20) {
            db::Recordset rs = cn_->OpenRecordset(SubstituiMarcas(e.texto(QStringLiteral("cmdSQL")).trimmed()));
            if (!rs.ok()) {
                if (falhaSql_.isEmpty())
                    falhaSql_ = QStringLiteral("A condição SQL do elemento %1 do modelo %2 falhou: %3").arg(e.chave, modelo_, rs.error());
                r.falha(falhaSql_);
                visivel = false;
            } else {
                visivel = !rs.Eof() && DV2004RotinasBase::TextoParaMoeda(rs.Text(0)).toDouble() == 1;
            }
        }
        l.c->Visible = visivel;
        if (!visivel) continue;
        if (l.c->classe() == u"QRCode") {
            const qint32 id = idDe(linha.value(QStringLiteral("idDocumentoActual")));
            const QString qr = qrDe(id);
            // A QR text that could not be built would print a wrong code on a tax document.
            if (qr.startsWith(QStringLiteral("QR CODE :"))) {
                if (falhaSql_.isEmpty()) falhaSql_ = QStringLiteral("O código QR do documento %1 não pôde ser gerado: %2").arg(id).arg(qr.mid(9).trimmed());
                r.falha(falhaSql_);
                continue;
            }
            l.c->setProperty(QStringLiteral("DataString"), qr);
        } else if (l.c->classe() == u"Barcode") {
            l.c->setProperty(QStringLiteral("DATA"), valor(e, linha));
        } else if (l.c->classe() == u"Label") {
            l.c->setProperty(QStringLiteral("Caption"), valor(e, linha));
        }
    }
    aposFormatar(banda);
}

QString arDocCfg::sqlDados() const
{
    QString sql = QStringLiteral(
        "SELECT BaseDoc.*, L.*, T.CodTipoDoc, T.DesTipoDoc, BaseDoc.IdDocumento AS idDocumentoActual, ControloVia.NumViaDoc, "
        "ControloVia.NumPagDoc, ControloVia.NumTotPag, ControloLinha.NumLinhaDoc AS NumSlot, "
        "(CAST(BaseDoc.IdDocumento AS BIGINT) * 1000000 + ControloVia.NumViaDoc * 1000 + ControloVia.NumPagDoc) AS ChavePagina "
        "FROM ControloVia INNER JOIN Documento AS BaseDoc ON ControloVia.IdDocumento = BaseDoc.IdDocumento "
        "INNER JOIN TipoDocumento AS T ON BaseDoc.IdTipoDoc = T.IdTipoDoc "
        "INNER JOIN ControloLinha ON ControloLinha.TipoDoc = 0 AND ControloLinha.IdDocumento = BaseDoc.IdDocumento "
        "AND ControloLinha.NumPagLinha = ControloVia.NumPagDoc "
        "LEFT JOIN LinhaDocumento AS L ON L.IdDocumento = BaseDoc.IdDocumento AND L.NumLinhaDoc = ControloLinha.NumLinhaDoc ");
    sql += job_->SqlWHERE;
    if (job_->TipoDocumento) sql += QStringLiteral(" AND BaseDoc.IdTipoDoc = ") + QString::number(job_->TipoDocumento);
    if (job_->PaginaInicial != -1 && job_->PaginaFinal != -1)
        sql += QStringLiteral(" AND ControloVia.NumViaDoc >= %1 AND ControloVia.NumViaDoc <= %2").arg(job_->PaginaInicial).arg(job_->PaginaFinal);
    sql += job_->SQLOrder;
    return sql;
}

bool arDocCfg::Run(QString* erro)
{
    report::Relatorio& r = *rel_;
    r.DataControl.Connection = cn_;
    r.DataControl.Source = sqlDados();
    QString e;
    const bool ok = r.Run(&e);
    if (!falhaSql_.isEmpty()) {
        if (erro) *erro = falhaSql_;
        return false;
    }
    if (!ok && erro) *erro = e;
    return ok;
}
