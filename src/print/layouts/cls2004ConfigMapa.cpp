/*
 * Holds the settings of one print model: margins, type, printer and layout lines. LoadMapa fills
 * them from the Modelos table and passes the stored layout text to LeLayout, which turns it into
 * keyed elements; EscreveLayout does the reverse. The lookups then search those elements by key.
 */
#include "print/layouts/cls2004ConfigMapa.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"

#include <QPrinterInfo>

// One instance serves all callers, so loading another model changes the settings for everyone
// holding this reference.
cls2004ConfigMapa& configMapa()
{
    static cls2004ConfigMapa m;
    return m;
}

QString cls2004ConfigMapa::DeviceName() const
{
    // The stored printer counts only while it is still installed; otherwise the system default is
    // used.
    if (!device_.isEmpty())
        for (const QString& n : QPrinterInfo::availablePrinterNames())
            if (n == device_) return device_;
    return QPrinterInfo::defaultPrinterName();
}

// Each line is a key followed by tab-separated name=value parts. "e1", tab, "Texto=a=b" gives key
// E1 with texto set to "a=b", since only the first equals sign splits. Lines without a key and
// parts without a name are skipped.
std::vector<Cls07EditObj> cls2004ConfigMapa::LeLayout(const QString& texto)
{
    std::vector<Cls07EditObj> r;
    for (const QString& linha : texto.split(u'\n')) {
        const QStringList partes = linha.trimmed().split(u'\t');
        if (partes.isEmpty() || partes.first().trimmed().isEmpty()) continue;
        Cls07EditObj e;
        e.chave = partes.first().trimmed().toUpper();
        for (int i = 1; i < partes.size(); ++i) {
            const int igual = partes[i].indexOf(u'=');
            if (igual <= 0) continue;
            QString v = partes[i].mid(igual + 1);
            v.replace(QStringLiteral("\\t"), QStringLiteral("\t")).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            e.valores.insert(partes[i].left(igual).trimmed().toLower(), v);
        }
        r.push_back(std::move(e));
    }
    return r;
}

QString cls2004ConfigMapa::EscreveLayout(const std::vector<Cls07EditObj>& linhas)
{
    QStringList texto;
    for (const Cls07EditObj& e : linhas) {
        QStringList partes{e.chave};
        QStringList nomes = e.valores.keys();
        // Sorting makes equal contents give the same text whatever order the map returns.
        nomes.sort();
        for (const QString& n : nomes) {
            QString v = e.valores.value(n);
            v.replace(QStringLiteral("\t"), QStringLiteral("\\t")).replace(QStringLiteral("\n"), QStringLiteral("\\n"));
            partes << n + u'=' + v;
        }
        texto << partes.join(u'\t');
    }
    return texto.join(u'\n');
}

Cls07EditObj* cls2004ConfigMapa::SetColumn(int k)
{
    const QString chave = QStringLiteral("E%1").arg(k);
    for (Cls07EditObj& e : elementos_)
        if (e.chave == chave) return &e;
    return nullptr;
}

// Returns null when the key already exists. The pointer is good only until elementos_ next grows
// or is reloaded.
Cls07EditObj* cls2004ConfigMapa::AddColumn(int k)
{
    if (SetColumn(k)) return nullptr;
    Cls07EditObj e;
    e.chave = QStringLiteral("E%1").arg(k);
    e.define(QStringLiteral("texto"), e.chave);
    elementos_.push_back(std::move(e));
    return &elementos_.back();
}

// The match is case-sensitive and LeLayout stores keys in upper case, so pass the key that way.
const Cls07EditObj* cls2004ConfigMapa::Linha(const QString& chave) const
{
    for (const Cls07EditObj& e : elementos_)
        if (e.chave == chave) return &e;
    return nullptr;
}

// False means no open connection or no such model; a query error comes back as a failure instead.
// The settings change only after a row is found.
platform::ResultadoDe<bool> cls2004ConfigMapa::LoadMapa(const QString& codigo, db::Connection* cn)
{
    if (!cn || !cn->IsOpen()) return false;
    db::Recordset rs = cn->OpenRecordset(QStringLiteral("SELECT * FROM Modelos WHERE CodModelo = ")
                                         + DV2004RotinasBase::SQLTexto(codigo.trimmed()) + u' ');
    // A model that cannot be read is not one that is missing: the operator would register it again.
    if (!rs.ok())
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("O modelo de impressão %1 não pôde ser lido.").arg(codigo.trimmed()), rs.error());
    if (rs.Eof()) return false;
    auto margem = [&](const char* c) { return float(DV2004RotinasBase::TextoParaMoeda(rs.Text(QString::fromLatin1(c))).toDouble()); };
    BottomMargin = margem("MInfModelo");
    TopMargin = margem("MTopModelo");
    LeftMargin = margem("MEsqModelo");
    RightMargin = margem("MDirModelo");
    TipoMapa = qint16(qRound(rs.Text(QStringLiteral("TipoModelo")).trimmed().toDouble()));
    device_ = rs.Text(QStringLiteral("ImpressoraModelo")).trimmed();
    Modelo = codigo.trimmed().toUpper();
    if (TipoMapa > 0) elementos_ = LeLayout(rs.Text(QStringLiteral("ConfModelo")).trimmed());
    return true;
}
