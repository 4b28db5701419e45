#pragma once
#include <QString>

#include <optional>
#include <utility>

// What a call below the screens answers: done, or a failure of a kind with the operator's text
// and the engine's text kept apart. The screen shows texto(); the log keeps paraRegisto(). It
// must be read: a step that fails says so to its caller, never through a member left set or a
// number the caller compares.
//
//   platform::Resultado r = unidade.grava(doc);
//   if (!r) return r.comContexto(QStringLiteral("o documento não foi gravado"));
namespace platform {

enum class Falha {
    Nenhuma,
    Recusada,  // a rule of the program, the database's guard or a right said no: nothing was done
    Motor,     // the engine, the disk or the network failed
    Incerta,   // the outcome is not known (a commit left unanswered): look it up before repeating
    Conflito,  // another till or session got there first: repeating may succeed
    Cancelada, // the operator gave up
};

class [[nodiscard]] Resultado {
public:
    Resultado() = default; // done

    static Resultado feito() { return {}; }
    static Resultado falha(Falha tipo, QString texto, QString textoMotor = {})
    {
        Resultado r;
        r.tipo_ = tipo == Falha::Nenhuma ? Falha::Motor : tipo;
        r.texto_ = std::move(texto);
        r.textoMotor_ = std::move(textoMotor);
        return r;
    }
    static Resultado recusada(QString texto) { return falha(Falha::Recusada, std::move(texto)); }

    bool ok() const { return tipo_ == Falha::Nenhuma; }
    explicit operator bool() const { return ok(); }
    Falha tipo() const { return tipo_; }
    // In Portuguese: what failed and what to do. Empty when done.
    const QString& texto() const { return texto_; }
    // The engine's or the system's own words, for the technician; never shown alone.
    const QString& textoMotor() const { return textoMotor_; }
    // "texto [textoMotor]", for the log.
    QString paraRegisto() const
    {
        return textoMotor_.isEmpty() ? texto_ : texto_ + QStringLiteral(" [") + textoMotor_ + QLatin1Char(']');
    }
    // The same failure with what the caller was doing put first: "o talão não foi impresso: <texto>".
    Resultado comContexto(const QString& oQueFalhou) const
    {
        if (ok() || oQueFalhou.isEmpty()) return *this;
        Resultado r = *this;
        r.texto_ = texto_.isEmpty() ? oQueFalhou : oQueFalhou + QStringLiteral(": ") + texto_;
        return r;
    }

private:
    Falha tipo_ = Falha::Nenhuma;
    QString texto_;
    QString textoMotor_;
};

// A value, or the failure that kept it from being made.
template <class T>
class [[nodiscard]] ResultadoDe {
public:
    ResultadoDe(T valor) : valor_(std::move(valor)) {}
    ResultadoDe(Resultado falha) : falha_(std::move(falha))
    {
        if (falha_.ok()) falha_ = Resultado::falha(Falha::Motor, QStringLiteral("sem valor"));
    }

    bool ok() const { return valor_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& valor() const& { return *valor_; }
    T&& valor() && { return std::move(*valor_); }
    const T* operator->() const { return &*valor_; }
    const T& operator*() const& { return *valor_; }
    // Done when there is a value; the failure otherwise.
    const Resultado& resultado() const { return falha_; }

private:
    std::optional<T> valor_;
    Resultado falha_;
};

} // namespace platform
