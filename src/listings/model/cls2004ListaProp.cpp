/*
 * Converts a listing's header between named properties and fixed-position text held in the layout
 * grid. LoadDadosListagem resets the object, reads one of two header layouts, and rewrites the
 * older one through SaveDadosListagem. Both sides depend on the same column positions, so a change
 * to one needs the matching change in the other. The script is enciphered under a key built from
 * Senha or DATA and the options record under one built from Numero, so those must be set before
 * either is read. CarregaDefinicaoListagem wraps the whole load and turns its failures into
 * refusals.
 */
#include "listings/model/cls2004ListaProp.h"

#include "base/RotinasTexto.h"
#include "config/Cls2004Empresa.h"
#include "crypto/cls2004Criptar.h"
#include "db/RotinasSQL.h"
#include "listings/model/CamposGrelha.h"
#include "listings/model/GrelhaListagem.h"
#include "users/cls2004UserFact.h"

#include <QTime>

using listamodelo::NumeroCampo;

namespace {

// The listing-password key setting (two digits, two letters, two digits).
const QString kChaveSenha = QStringLiteral("58kt07");
const QString kMarca = QStringLiteral("KVLST");
const QString kDataMinima = QStringLiteral("2001-12-31");

// Positions count from 1, so campo(h, 51, 2) takes the characters at indexes 50 and 51. Past the
// end of the text it gives a shorter result, which is why the loader pads the header first.
QString campo(const QString& h, int posicao, int largura) { return h.mid(posicao - 1, largura); }
qint64 num(const QString& h, int posicao, int largura) { return qint64(NumeroCampo(campo(h, posicao, largura))); }
QString txt(const QString& h, int posicao, int largura) { return campo(h, posicao, largura).trimmed(); }
// Keeps the column width whatever the number: 7 in four columns gives "0007", while 12345 gives
// "2345", losing its high digit rather than shifting the fields after it.
QString digitos(qint64 v, int largura) { return QStringLiteral("%1").arg(v, largura, 10, QLatin1Char('0')).right(largura); }
QString alinha(const QString& t, int largura) { return DV2004RotinasBase::AlinhaEsquerda(t, largura); }

// Gives a valid date for whatever the header holds: blank or unreadable text becomes today, and a
// date before the minimum is raised to it, so 1999-05-01 gives 2001-12-31. The result matters
// beyond display, because the script key may be made from it.
QDate dataListagem(const QString& dez)
{
    QDate d;
    if (dez.trimmed().isEmpty()) {
        d = QDate::currentDate();
    } else {
        try {
            d = DV2004RotinasBase::TextoParaData(dez).date();
        } catch (...) {
            d = QDate();
        }
        if (!d.isValid()) d = QDate::currentDate();
    }
    const QDate minima = QDate::fromString(kDataMinima, Qt::ISODate);
    return d < minima ? minima : d;
}

// A failed encipherment gives an empty text and, when asked for, an empty security code; the
// caller gets no other sign of it.
QString cifra(const QString& texto, const QString& chave, QString* codigo = nullptr)
{
    const auto c = crypto::cls2004Criptar::Encripta(texto, chave);
    if (codigo) *codigo = c ? c->CodigoSeguranca() : QString();
    return c ? c->texto : QString();
}

// On failure claro is left as it was, so it may be used only after a true result.
bool decifra(const QString& texto, const QString& chave, QString& claro)
{
    const auto c = crypto::cls2004Criptar::Desencripta(texto, chave);
    if (!c) return false;
    claro = c->texto;
    return true;
}

} // namespace

cls2004ListaProp::cls2004ListaProp() { Iniciar(); }

// Family 9, like any value outside 1 to 4, has no table name and gives an empty text.
QString cls2004ListaProp::Tabela() const
{
    switch (tipoUso_) {
    case 1: return QStringLiteral("LISTAGENS");
    case 2: return QStringLiteral("MAPAS");
    case 3: return QStringLiteral("LISTAMAPAS");
    case 4: return QStringLiteral("LISTACFG");
    default: return {};
    }
}

void cls2004ListaProp::setTabela(const QString& nome)
{
    const QString n = nome.toUpper();
    tipoUso_ = n == u"LISTAGENS" ? 1 : n == u"MAPAS" ? 2 : n == u"LISTAMAPAS" ? 3 : n == u"LISTACFG" ? 4 : 9;
}

// Numero, Senha, Observacoes, TipoListagem, Imagem and the grid pointer are left alone.
// LoadDadosListagem relies on this for Numero: the caller sets it first, and it must survive the
// reset for an older header that carries no number.
bool cls2004ListaProp::Iniciar()
{
    UsaQRCode = false;
    Mensagem.clear();
    SQLAlerta.clear();
    Resultado = 0;
    TipoResultado = 0;
    Operacao = 0;
    Alerta = false;
    tipoUso_ = 1;
    AutoVerDisable = 0;
    AutoVer = 0;
    EcraDestino = 0;
    EditaSQL = true;
    msg_ = QStringLiteral("LISTAGEM INICIALIZADA");
    TemIcon = TemImagem = TemLogotipo = false;
    Editavel = true;
    AutorNome = users::userFact().nome;
    AutorCopyright = config::empresa().EmpresaNome;
    cmdSQL.clear();
    OldVersao = false;
    Titulo.clear();
    SubGrupo.clear();
    Referente.clear();
    DATA = QDate::currentDate();
    NomeMenu.clear();
    menu = 0;
    Versao.clear();
    reservado_.clear();
    scriptIlegivel_ = false;
    return true;
}

QString cls2004ListaProp::EncriptaSenha(const QString& senha)
{
    if (senha.trimmed().isEmpty()) return {};
    const QString f = (QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("KRAVELOS")).left(8);
    // The password is cut or blank-filled to eight characters so that it pairs one to one with the
    // eight of the time. At 12:34:56 the password "abc" becomes "1a2b:c3 4 : 5 6 ", so the text
    // enciphered changes with the clock and two stored fields can't be compared to tell whether
    // the passwords match.
    const QString p = (senha.left(8) + QString(8, u' ')).left(8);
    QString t;
    for (int i = 0; i < 8; ++i) t += QString(f[i]) + p[i];
    return cifra(t, kChaveSenha);
}

platform::ResultadoDe<QString> cls2004ListaProp::DesencriptaSenha(const QString& campo)
{
    const QString c = campo.trimmed();
    if (c.isEmpty()) return QString();
    const auto claro = crypto::cls2004Criptar::Desencripta(c, kChaveSenha);
    // Passes the failure on instead of an empty text, so that leSenha can tell a damaged password
    // from an absent one.
    if (!claro) return claro.resultado();
    QString s;
    // The password sits at the odd indexes 1, 3, up to 15; the even ones hold the time and are
    // dropped. The trim then removes the blank fill.
    for (qsizetype i = 1; i < claro->texto.size() && i < 16; i += 2) s += claro->texto[i];
    return s.trimmed();
}

QString cls2004ListaProp::chaveScript() const
{
    // The password as the header stores it (eight characters), or a longer one would lock the
    // script away at the next load.
    const QString s = Senha.left(8).trimmed();
    if (!s.isEmpty()) return s;
    // With no password the key follows DATA, so a script enciphered under one date is not readable
    // after the date changes; it has to be enciphered again, as SaveDadosListagem does.
    return QStringLiteral("KV") + DATA.toString(QStringLiteral("dd-MM-yyyy"));
}

QString cls2004ListaProp::chaveOpcoes() const
{
    // Numero is part of the key, so the options record deciphers only while Numero is the one it
    // was saved under.
    return QString::number(Numero) + QStringLiteral("OPCLST");
}

QString cls2004ListaProp::EncriptaSQL(const QString& script) const
{
    if (script.trimmed().isEmpty()) return {};
    QString codigo;
    // The first pass serves only to get the security code of the script; its enciphered text is
    // dropped. The second pass enciphers the script with that code at its end, where
    // DesencriptaSQL looks for it.
    cifra(script, chaveScript(), &codigo);
    return cifra(script + codigo, chaveScript());
}

QString cls2004ListaProp::DesencriptaSQL(const QString& guardado)
{
    QString g = guardado;
    if (g.size() < 20) g += QString(20, u' ');
    // An older header without a password holds its script in clear, so it is returned untouched.
    // This needs Senha and OldVersao set before the call.
    if (Senha.left(8).trimmed().isEmpty() && OldVersao) return guardado;
    try {
        QString claro;
        // A deciphered text under ten characters can't hold the code. A blank stored script also
        // ends here, but it counts as no script and does not raise the flag.
        if (!decifra(g.trimmed(), chaveScript(), claro) || claro.size() < 10) {
            if (!guardado.trimmed().isEmpty()) scriptIlegivel_ = true;
            return {};
        }
        const QString codigo = claro.right(10);
        const QString script = claro.left(claro.size() - 10);
        QString confere;
        cifra(script, chaveScript(), &confere);
        // The code is worked out again from the script and compared with the stored one, so a text
        // that deciphers but was altered or truncated is refused.
        if (confere != codigo) {
            scriptIlegivel_ = true;
            return {};
        }
        return script;
    } catch (...) {
        scriptIlegivel_ = true;
        return {};
    }
}

// A password that does not decipher locks the script away: read as none, the older layout
// would take the stored script for one in clear.
void cls2004ListaProp::leSenha(const QString& campo)
{
    const auto senha = DesencriptaSenha(campo);
    Senha = senha ? *senha : QString();
    if (!senha) scriptIlegivel_ = true;
}

bool cls2004ListaProp::LoadDadosListagem(GrelhaListagem& grelha)
{
    EcraDestino = 0;
    AutoVerDisable = 0;
    AutoVer = 0;
    tipoUso_ = 1;
    TipoListagem = 1;
    grelha_ = &grelha;
    // Has to run before any field is read, since it clears most of them, along with the
    // unreadable-script flag of an earlier load.
    Iniciar();
    // The padding lets every fixed position below be read even when the stored header is short or
    // empty.
    const QString h = grelha.TextosB[0] + QString(1600, u' ');
    const QString t = grelha.TextosB[1].trimmed();
    // SaveDadosListagem puts a "?" at this index, so a blank marks the older layout. An empty
    // header, being all padding, is also read as the older one.
    if (h[206] == u' ') {
        Referente = txt(h, 1, 25);
        SubGrupo = txt(h, 26, 25);
        menu = qint16(num(h, 51, 2));
        NomeMenu = txt(h, 53, 50);
        DATA = dataListagem(campo(h, 103, 10));
        Versao = txt(h, 113, 10);
        reservado_ = campo(h, 123, 25);
        const qint64 n = num(h, 148, 9);
        // A missing number keeps the one the caller set; the current layout below takes its number
        // as stored, even zero.
        if (n > 0) Numero = qint32(n);
        leSenha(campo(h, 157, 50));
        OldVersao = true;
        UsaQRCode = false;
        AutorCopyright = QStringLiteral("Copyright (c) Kravelo");
        AutorNome = QStringLiteral("Kravelo");
        Titulo = t;
        if (Titulo.isEmpty() || Titulo == u"N/D") Titulo = grelha.TextosA[1];
        cmdSQL = scriptIlegivel_ ? QString() : DesencriptaSQL(grelha.TextosA[0]);
        // Converts the grid at once: the script moves from the first text of TextosA to the third,
        // enciphered, and the next load finds the current layout.
        SaveDadosListagem(grelha, Tabela());
        return true;
    }
    const QString tt = t + QString(100, u' ');
    Titulo = tt.left(50).trimmed();
    Observacoes = tt.mid(50).trimmed();
    OldVersao = false;
    Referente = txt(h, 301, 25);
    SubGrupo = txt(h, 326, 25);
    menu = qint16(num(h, 351, 2));
    NomeMenu = txt(h, 353, 50);
    DATA = dataListagem(campo(h, 403, 10));
    Versao = txt(h, 413, 10);
    reservado_ = campo(h, 423, 25);
    Numero = qint32(num(h, 448, 9));
    leSenha(campo(h, 457, 50));
    EcraDestino = qint16(num(h, 510, 4));
    AutoVerDisable = qint16(num(h, 514, 1));
    AutoVer = qint16(num(h, 515, 1));
    // A blank family or listing type means 1, whereas num alone would not tell a blank from a
    // written value.
    tipoUso_ = txt(h, 516, 1).isEmpty() ? 1 : qint16(num(h, 516, 1));
    TipoListagem = txt(h, 517, 2).isEmpty() ? 1 : qint16(num(h, 517, 2));
    Alerta = num(h, 519, 1) == 1;
    TipoResultado = qint16(num(h, 520, 2));
    Resultado = qint32(num(h, 522, 9));
    Operacao = qint16(num(h, 531, 2));
    Mensagem = txt(h, 533, 50);
    UsaQRCode = num(h, 583, 1) == 1;
    SQLAlerta = grelha.TextoAlerta;
    QString opcoes;
    // Needs Numero, read above, for the key. If the record does not decipher, the author lines and
    // flags keep the values Iniciar gave them.
    if (decifra(grelha.TextosB[2], chaveOpcoes(), opcoes)) {
        // The record ends in a written flag, so only its leading blanks can have been trimmed.
        if (opcoes.size() < 122) opcoes = QString(122 - opcoes.size(), u' ') + opcoes;
        opcoes = (opcoes + QString(250, u' ')).left(250);
        AutorCopyright = txt(opcoes, 1, 50);
        AutorNome = txt(opcoes, 51, 50);
        Editavel = campo(opcoes, 113, 1) == u"E";
        TemLogotipo = campo(opcoes, 116, 1) == u"L";
        TemImagem = campo(opcoes, 117, 1) == u"I";
        TemIcon = campo(opcoes, 118, 1) == u"1";
        EditaSQL = campo(opcoes, 122, 1) != u"N";
    }
    cmdSQL = scriptIlegivel_ ? QString() : DesencriptaSQL(grelha.TextosA[2]);
    return true;
}

void cls2004ListaProp::SaveDadosListagem(GrelhaListagem& grelha, const QString& tabela)
{
    // The table name sets this object's family, which is then written at position 516; the default
    // argument therefore saves the listing as family 1.
    setTabela(tabela);
    grelha_ = &grelha;
    QString h = QString(156, u' ') + alinha(EncriptaSenha(kMarca).mid(2, 5), 5);
    // Fills up to index 206 for the "?" that tells the loader this is the current layout; the next
    // line fills to 300 so that Referente starts at position 301.
    h += QString(206 - h.size(), u' ') + u'?';
    h += QString(300 - h.size(), u' ');
    // The order and widths here are the positions LoadDadosListagem reads: the password takes 457
    // to 506, three blanks follow, and EcraDestino starts at 510. Widening one piece shifts all
    // those after it.
    h += alinha(Referente, 25) + alinha(SubGrupo, 25) + digitos(menu, 2) + alinha(NomeMenu, 50)
         + DATA.toString(QStringLiteral("yyyy-MM-dd")).leftJustified(10, u' ', true) + alinha(Versao, 10) + alinha(reservado_, 25)
         + digitos(Numero, 9) + alinha(EncriptaSenha(Senha), 50) + QString(3, u' ') + digitos(EcraDestino, 4)
         + digitos(AutoVerDisable, 1) + digitos(AutoVer, 1) + digitos(tipoUso_, 1) + digitos(TipoListagem, 2)
         + (Alerta ? u'1' : u'0') + digitos(TipoResultado, 2) + digitos(Resultado, 9) + digitos(Operacao, 2)
         + (Mensagem + QString(50, u' ')).left(50) + (UsaQRCode ? u'1' : u'0');
    grelha.TextoAlerta = SQLAlerta;
    QString opcoes = alinha(AutorCopyright, 50) + alinha(AutorNome, 50) + QString(12, u' ') + (Editavel ? u'E' : u'X')
                     + QString(2, u' ') + (TemLogotipo ? u'L' : u'D') + (TemImagem ? u'I' : u'X') + (TemIcon ? u'1' : u'0')
                     + QString(3, u' ') + (EditaSQL ? u'S' : u'N');
    grelha.TextosB[1] = alinha(Titulo, 50) + Observacoes;
    grelha.TextosB[0] = h;
    grelha.TextosA[2] = EncriptaSQL(cmdSQL);
    // The first two texts belong to the older layout, script and spare title, and are emptied once
    // the header and the third text carry their content.
    grelha.TextosA[0].clear();
    grelha.TextosA[1].clear();
    grelha.TextosB[2] = cifra(opcoes, chaveOpcoes());
}

platform::Resultado CarregaDefinicaoListagem(const QString& layoutTexto, qint32 numero, GrelhaListagem& grelha, cls2004ListaProp& prop)
{
    if (const platform::Resultado lida = grelha.CarregaLayout(layoutTexto); !lida)
        return platform::Resultado::recusada(QStringLiteral("A listagem %1 não pode ser lida: %2").arg(numero).arg(lida.texto()));
    // Set before the load because an older header may have no number of its own. A current header
    // replaces it, so a stored zero is caught by the check below.
    prop.Numero = numero;
    prop.LoadDadosListagem(grelha);
    if (prop.Numero < 1)
        return platform::Resultado::recusada(QStringLiteral("A definição da listagem %1 não tem cabeçalho válido.").arg(numero));
    if (prop.ScriptIlegivel())
        return platform::Resultado::recusada(
            QStringLiteral("O script da listagem %1 não pode ser decifrado: a definição está danificada ou foi alterada fora do programa.")
                .arg(prop.Numero));
    return {};
}
