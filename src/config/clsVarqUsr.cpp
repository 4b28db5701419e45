/*
 * Loads, checks and saves one user's archive rights and page margins. GetDados reads the user's
 * row, deciphers the user code and uses it as the key for both the permission seal and the level.
 * When both hold, Permissao turns the level into flags and marks the user as logged on, and
 * PropVarq answers from that state. GuardaValores and ReporValores pass the state through one
 * saved copy, and SaveConfigUsr writes back the margins alone.
 */
#include "config/clsVarqUsr.h"
#include "db/Direitos.h"
#include "crypto/Cls2001Criptar.h"
#include "base/ValoresPrograma.h"
#include "config/ClsVarqTabelas.h"
#include "config/LeituraConfig.h"
#include "config/RotinasConfig.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"
#include "db/cls2004MotorSQL.h"
#include "users/schema/Permissoes.h"

namespace config {

void clsVarqUsr::Iniciar()
{
    // The copy taken by GuardaValores is left alone, so ReporValores can still bring the user back
    // after a LogOff.
    CODIGO.clear();
    nome.clear();
    Supervisor = Iva = Reflete = AnularDoc = RECLASSIFICA = false;
    LeftMargin = RightMargin = TopMargin = BottomMargin = 560;
    Propriedades = permissoes::Nenhuma();
    OnLine = false;
    logOn_ = false;
    email.clear();
}

void clsVarqUsr::Permissao(const QString& nivel)
{
    Iva = AnularDoc = Supervisor = false;
    const int n = leitura::inteiro(nivel);
    // Only a digit of 1 grants a right: 101 gives supervisor and cancel, while 210 gives the tens
    // rights but not supervisor, since 210 / 100 is 2.
    if (n / 100 == 1) Supervisor = true;
    const int r = n % 100;
    if (r / 10 == 1) Iva = Reflete = true;
    if (r % 10 == 1) AnularDoc = RECLASSIFICA = true;
    logOn_ = true;
}

void clsVarqUsr::GuardaValores()
{
    // Filled by position: the order must follow the fields of Copia. Two swapped values of the
    // same type would still compile and come back in the wrong members. A second call overwrites
    // the first copy.
    copia_ = Copia{CODIGO, nome, Propriedades, email, Iva, AnularDoc, RECLASSIFICA, Reflete, Supervisor,
                   BottomMargin, LeftMargin, RightMargin, TopMargin, OnLine, logOn_};
}

void clsVarqUsr::ReporValores()
{
    // Before any GuardaValores the copy holds empty texts, false rights and margins of 0, not the
    // 560 of Iniciar.
    CODIGO = copia_.CODIGO;
    nome = copia_.nome;
    Iva = copia_.Iva;
    AnularDoc = copia_.AnularDoc;
    RECLASSIFICA = copia_.RECLASSIFICA;
    Reflete = copia_.Reflete;
    Supervisor = copia_.Supervisor;
    BottomMargin = copia_.BottomMargin;
    LeftMargin = copia_.LeftMargin;
    RightMargin = copia_.RightMargin;
    TopMargin = copia_.TopMargin;
    Propriedades = copia_.Propriedades;
    OnLine = copia_.OnLine;
    logOn_ = copia_.LogOn;
    email = copia_.email;
}

bool clsVarqUsr::PropVarq(long n) const
{
    if (Supervisor) return true;
    // Tested before at(), which needs an index inside the text: n = 1 reads index 0, and an empty
    // Propriedades refuses every position.
    if (n < 1 || n > Propriedades.size()) return false;
    return Propriedades.at(n - 1) == u'1';
}

QString clsVarqUsr::ChaveNumUsr()
{
    return DV2004RotinasBase::LerRegisto(QStringLiteral("Users"), QStringLiteral("ChaveNumUsr"), QStringLiteral("kvnu"));
}

platform::ResultadoDe<bool> clsVarqUsr::GetDados(const QString& codigo, db::Connection& cn)
{
    const QString sql = QStringLiteral("SELECT ") + db::colunasLegiveis(cn, varqTabelas().User(), QStringLiteral("U")) + QStringLiteral(", ")
                        + cn.motor().Meio + QStringLiteral("(CodUsr,1,1) as XUser ") +
                        QStringLiteral(" FROM ") + varqTabelas().User() + QStringLiteral(" AS U ") +
                        QStringLiteral(" WHERE CodUsr = ") + SQLTextoLiteral(codigo.toUpper());
    try {
        db::Recordset rs = cn.Query(sql);
        if (rs.Eof()) return false;

        // A NumUsr that does not decipher keeps the code searched (its garbage is no code): the
        // level check below decides.
        const auto numero = crypto::Cls2001Criptar::Desencripta(rs.Text(QStringLiteral("NumUsr")).trimmed(), ChaveNumUsr());
        // Set before the checks below, because the seal and the level both take CODIGO as their
        // key.
        CODIGO = (numero ? numero->texto : codigo).trimmed().toUpper();

        const QString permissoes = rs.Text(QStringLiteral("Permissoes")).trimmed();
        // The seal is worked out again from the permission text and compared with the stored
        // CtrlUsr, so whoever changes Permissoes must also write a new CtrlUsr.
        const auto selo = crypto::Cls2001Criptar::Encripta(permissoes, CODIGO);
        const bool seloOk = selo && selo->CodigoSeguranca() == rs.Text(QStringLiteral("CtrlUsr")).trimmed();

        bool valido = false;
        const auto nivel = crypto::Cls2001Criptar::Desencripta(rs.Text(QStringLiteral("NivelUsr")).trimmed(), CODIGO);
        if (seloOk && nivel) {
            Permissao(nivel->texto);
            Propriedades = permissoes;
            valido = true;
        }
        auto margem = [&](const char* col) { return float(TextoParaMoeda(rs.Text(QString::fromLatin1(col))).toDouble()); };
        BottomMargin = margem("MarginBottom");
        LeftMargin = margem("MarginLeft");
        RightMargin = margem("MarginRight");
        TopMargin = margem("MarginTop");
        return valido;
    } catch (const std::exception& e) {
        return db::falhaSob(e, QStringLiteral("FALHA AO LER DADOS DO UTILIZADOR"));
    }
}

platform::Resultado clsVarqUsr::SaveConfigUsr()
{
    // Seven significant digits are about what a float holds, so 560 is written as 560 with no
    // stray decimals.
    auto num = [](float f) { return SQLNumero(QString::number(double(f), 'g', 7)); };
    const QString sql = QStringLiteral("UPDATE ") + varqTabelas().User() + QStringLiteral(" SET MarginLeft = ") + num(LeftMargin) +
                        QStringLiteral(" , MarginRight = ") + num(RightMargin) + QStringLiteral(" , MarginTop = ") + num(TopMargin) +
                        QStringLiteral(" , MarginBottom = ") + num(BottomMargin) + QStringLiteral(" WHERE CodUsr = ") + SQLTextoLiteral(CODIGO);
    db::Connection cn;
    // The update runs only once the connection is open; a negative count is the failure, so 0
    // passes as success.
    if (!cn.Open(DV2004RotinasBase::Valores().LigacaoSecundaria) || cn.Execute(sql) < 0)
        return db::falhaSob(cn.ultimaFalha(), QStringLiteral("FALHA AO ACTUALIZAR DADOS DO UTILIZADOR"));
    return {};
}

} // namespace config
