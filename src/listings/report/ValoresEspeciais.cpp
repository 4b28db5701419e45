/*
 * Works out the special values of a listing: keywords, results of SQL commands, and codes that
 * transform a field's number or text. ValorCmdSQL answers "$" keywords from the company, user and
 * listing data, and sends any other text to the database after SubstituiMarcadores has filled in
 * the control values. AplicarCodigo reads a one-character code with its parameter and applies it
 * to the value given. Errors are not thrown to the caller: the first returns "#Erro#" and the
 * second the plain number.
 */
#include "listings/report/ValoresEspeciais.h"

#include "base/DV2004RotinasGrelha.h"
#include "base/RotinasFiscais.h"
#include "base/RotinasTexto.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "documents/TextoQRCode.h"
#include "listings/cls2004ListaProp.h"
#include "listings/text/cls2004ListaDOS.h"
#include "platform/Format.h"
#include "users/cls2004UserFact.h"

#include <cmath>

namespace {

// The number at the start of a text, rounded to a 16-bit integer.
int valorP(const QString& p)
{
    const double v = cls2004ListaDOS::NumeroInicial(p);
    const int n = cls2004ListaDOS::Inteiro(v);
    // A value such as 40000 throws, and the catch in AplicarCodigo then returns the field's number
    // unchanged.
    if (n < -32768 || n > 32767) throw std::overflow_error("16-bit");
    return n;
}

QString molde(const QString& p, const QString& texto)
{
    // Only the first "{}" is filled. Without one the text goes at the end, so "REF-" with "12"
    // gives "REF-12".
    QString r = p;
    const qsizetype c = r.indexOf(QStringLiteral("{}"));
    return c < 0 ? r + texto : r.replace(c, 2, texto);
}

} // namespace

QString ValoresEspeciais::SubstituiMarcadores(const QString& sql) const
{
    QString r = sql;
    const char* marcas[5] = {"![A]", "![B]", "![C]", "![D]", "![E]"};
    for (int k = 0; k < 5; ++k) {
        // The first three markers take numbers as they are; the last two take texts, which go
        // through SQLTexto to become SQL literals.
        const QString valor = k < 3 ? QString::number(ValorIdCtr[k]) : DV2004RotinasBase::SQLTexto(ValorTxtCtr[k - 3]);
        QString out;
        qsizetype p = 0;
        for (;;) {
            const qsizetype i = r.indexOf(QLatin1String(marcas[k]), p, Qt::CaseInsensitive);
            if (i < 0) break;
            out += r.mid(p, i - p) + valor;
            // Continues after the four-character marker in the source text, so an inserted value
            // is not searched again for the same marker and the loop ends.
            p = i + 4;
        }
        r = out + r.mid(p);
    }
    return r;
}

QVariant ValoresEspeciais::ValorCmdSQL(const QString& comandoSQL, const QString& formato, bool* palavraChave) const
{
    const QString c = comandoSQL.trimmed();
    // Cleared first, so that a keyword that throws on the way is not reported as one; it becomes
    // true only once the value is ready.
    if (palavraChave) *palavraChave = false;
    try {
        if (c.startsWith(u'$')) {
            const QString k = c.mid(1).toUpper();
            const config::Cls2004Empresa& e = config::empresa();
            const auto& u = users::userFact();
            // An unknown keyword keeps this empty text and still counts as a keyword; it is not
            // sent to the database.
            QVariant r = QString();
            if (k == u"A") r = (DataTrabalho.isValid() ? DataTrabalho : QDate::currentDate()).year();
            else if (k == u"U") r = u.CODIGO.trimmed();
            else if (k == u"D") r = QDate::currentDate();
            else if (k == u"DE") r = DV2004RotinasBase::DataEmissaoListagem(false, {}).date();
            else if (k == u"DL") r = Propriedades ? QVariant(Propriedades->DATA) : QVariant(QString());
            else if (k == u"VL") r = Propriedades ? Propriedades->Versao : QString();
            else if (k == u"OL") r = Propriedades ? Propriedades->Observacoes : QString();
            else if (k == u"XL") r = Propriedades ? Propriedades->Numero : 0;
            else if (k == u"RL")
                r = Propriedades ? QStringLiteral("Nº: %1, v%2 de %3")
                                       .arg(Propriedades->Numero)
                                       .arg(Propriedades->Versao, platform::Format(Propriedades->DATA, platform::regional().shortDate))
                                 : QString();
            else if (k == u"E") r = e.AppEmpresa.trimmed();
            else if (k == u"NU") r = u.nome.trimmed();
            else if (k == u"M") r = e.AppEmpMorada.trimmed();
            else if (k == u"T") r = e.AppEmpTelefone.trimmed();
            else if (k == u"L") r = e.AppEmpLocal.trimmed();
            else if (k == u"C") r = e.AppEmpCPostal.trimmed();
            else if (k == u"NC") r = e.AppEmpNCtr.trimmed();
            else if (k == u"NS") r = e.AppEmpNSS.trimmed();
            else if (k == u"CS") r = e.AppEmpCapitalSocial.trimmed();
            else if (k == u"CO") r = e.AppEmpConservatoria.trimmed();
            else if (k == u"ES") r = e.AppEmpObs.trimmed();
            else if (k == u"LC") r = e.AppTitulo.trimmed();
            else if (k == u"NL") r = TituloMapa;
            else if (k == u"P") r = Parametros;
            else if (k.size() == 2 && k[0] == u'P' && k[1] >= u'1' && k[1] <= u'5') r = config::configBase().ParametroBIG(k[1].digitValue());
            if (palavraChave) *palavraChave = true;
            return r;
        }
        // Thrown only to reach the catch below, so a missing connection shows the same "#Erro#" as
        // a failed query.
        if (!ConnAdo) throw std::runtime_error("no connection");
        const db::Recordset rs = ConnAdo->Query(SubstituiMarcadores(c));
        QString r;
        // Rows are joined by a carriage return, or by the format text with a blank on each side:
        // "+" gives "A + B".
        const QString sep = formato.trimmed().isEmpty() ? QStringLiteral("\r") : QStringLiteral(" ") + formato.trimmed() + QStringLiteral(" ");
        bool primeira = true;
        for (db::Recordset l = rs; !l.Eof(); l.MoveNext()) {
            if (!primeira) r += sep;
            primeira = false;
            // Only the first column is used. A NULL adds no text but its separator stays, so rows
            // A, NULL, B joined by "," give "A ,  , B".
            if (!l.IsNull(l.FieldName(0))) r += l.Text(0);
        }
        return r;
    } catch (const std::exception&) {
        return QStringLiteral("#Erro#");
    }
}

QVariant ValoresEspeciais::AplicarCodigo(const QString& comandoSQL, Currency numero, const QString& texto) const
{
    const QString c = comandoSQL.trimmed();
    // The result may be a number or a text depending on the code, so callers have to look at the
    // variant's type. No code gives the number.
    if (c.isEmpty()) return QVariant::fromValue(numero.toDouble());
    const QChar k = c[0].toUpper();
    const QString p = c.mid(1).trimmed();
    QVariant r = numero.toDouble();
    try {
        switch (k.unicode()) {
        case '*':
        case '/':
        case '-':
        case '+': {
            const Currency n = DV2004RotinasBase::TextoParaMoeda(c.mid(1));
            const double a = numero.toDouble(), b = n.toDouble();
            // Division by zero, which an empty or zero operand may lead to, returns the number
            // unchanged.
            if (k == u'/' && b == 0) return r;
            // Sums and differences are done in Currency and converted afterwards, which keeps its
            // decimal exactness; products and quotients are done in double.
            return k == u'*' ? a * b : k == u'/' ? a / b : k == u'-' ? (numero - n).toDouble() : (numero + n).toDouble();
        }
        case '>': return texto.toUpper();
        case '<': return texto.toLower();
        case 'S': {
            const qsizetype v = p.indexOf(u',');
            const int ini = valorP(v < 0 ? p : p.left(v));
            // "S3,2" on "ABCDE" gives "CD". With no length, or one below 1, the rest of the text
            // is taken.
            const int len = v < 0 ? 0 : valorP(p.mid(v + 1));
            if (ini < 1) return r;
            // The blanks let a start a little past the end read as empty after the trim.
            const QString t = texto + QString(250, u' ');
            return (len >= 1 ? t.mid(ini - 1, len) : t.mid(ini - 1)).trimmed();
        }
        case 'D': {
            const int m = valorP(p);
            if (m < 0) return r;
            // Takes the last characters, so "D3" on "ABCDE" gives "CDE"; a shorter text is
            // returned whole.
            return m >= texto.size() ? texto : texto.right(m);
        }
        case 'E': {
            const int m = valorP(p);
            if (m < 0) return r;
            // Takes the first characters and fills with blanks: "E5" on "ABC" gives "ABC" and two
            // blanks. The fill stops 250 characters past the text.
            return (texto + QString(250, u' ')).left(m);
        }
        case 'I': return molde(p, texto);
        case 'B': return molde(p, DV2004RotinasBase::CodigoComDigitoEAN(texto));
        // The field's number picks the element and counts from 1, while the call is given an index
        // one lower: 2 passes 1.
        case 'C': return DV2004RotinasBase::ElementoLista(cls2004ListaDOS::Inteiro(numero.toDouble()) - 1, p);
        case 'V':
        case 'F': {
            const qsizetype d = p.indexOf(u':');
            const QString mascara = d < 0 ? p : p.left(d);
            const int n = d < 0 ? 1 : valorP(p.mid(d + 1));
            QString s = k == u'V' ? DV2004RotinasBase::EspacaValor(texto, mascara, n) : DV2004RotinasBase::EspacaData(texto, mascara, n);
            // The number after the colon is used twice: as the spacing passed to the helper and as
            // the count of blanks added at the end. With no colon the spacing is 1 and nothing is
            // added.
            if (d >= 0) s += QString(std::max(0, n), u' ');
            return s;
        }
        // The character right after the code is skipped, so "X:3" gives 3. Anything below 1 is
        // raised to 1.
        case 'X': return DV2004RotinasBase::EspacaTexto(texto, std::max(1, valorP(p.mid(1))));
        case 'H': {
            const double v = std::abs(numero.toDouble());
            const int h = int(std::floor(v));
            // Decimal hours to minutes, with the sign dropped: 7.75 gives 75 hundredths, then 75 *
            // 60 / 100 = 45, so "07:45". The small addition covers binary rounding: 1.15 would
            // otherwise come out as 14 hundredths instead of 15.
            const int dec = int(std::floor((v - h) * 100 + 1e-9));
            const int m = dec * 60 / 100;
            if (p.isEmpty()) return QStringLiteral("%1:%2").arg(h, 2, 10, QChar(u'0')).arg(m, 2, 10, QChar(u'0'));
            QString s = p;
            s.replace(QStringLiteral("«HH»"), QStringLiteral("%1").arg(h, 2, 10, QChar(u'0')));
            s.replace(QStringLiteral("«mm»"), QStringLiteral("%1").arg(m, 2, 10, QChar(u'0')));
            s.replace(QStringLiteral("«H»"), QString::number(h));
            s.replace(QStringLiteral("«m»"), QString::number(m));
            return s;
        }
        case 'Q': {
            if (!ConnAdo) return r;
            // A document with no QR code to print leaves the field empty, never a made-up code.
            const platform::ResultadoDe<QString> qr = DV2004RotinasBase::TextoQRCodeDocumento(long(cls2004ListaDOS::NumeroInicial(texto)), *ConnAdo);
            return qr ? molde(p, *qr) : QString();
        }
        default: return r;
        }
    } catch (const std::exception&) {
        // A bad parameter or failed lookup ends here, so one faulty code shows the field's number
        // instead of stopping the listing.
        return r;
    }
}

QString ValoresEspeciais::Formatar(const QVariant& valor, const QString& mascara)
{
    // An empty mask goes to the one-argument form, which formats by the value alone.
    if (mascara.isEmpty()) return platform::FormatVariant(valor);
    return platform::FormatVariant(valor, mascara);
}
