-- Inside an owner's function (SECURITY DEFINER, its caller's answer in actor, prova and posto, a record q
-- declared): the caller, when not the owner, names a supervisor whose answer the server judged before (the
-- leave it gave, spent here) and whose level the owner's start told it; else why not is returned. @acto@:
-- what is refused ("uma série só é fechada ..."), @acto_maiuscula@ the same with its first letter upper.
IF NOT pg_has_role(session_user, current_user, 'MEMBER') THEN
    IF coalesce(btrim(actor), '') = '' THEN
        RETURN '@acto_maiuscula@ por um supervisor, com a sua senha, ou pelo dono da base de dados.';
    END IF;
    IF @esquema@.kv_operador_julga(actor, prova, posto) <> 0 THEN
        RETURN format('O servidor não confirmou a senha do supervisor %s: @acto@ por um supervisor (entre de novo com a sua senha) ou pelo dono da base de dados.', coalesce(btrim(actor), ''));
    END IF;
    SELECT x.idusr, x.nivelusr::text AS n INTO q FROM @esquema@.users x WHERE upper(btrim(x.codusr::text)) = upper(btrim(actor)) ORDER BY x.idusr LIMIT 1;
    IF coalesce(@esquema@.kv_operador_nivel(q.idusr::integer, q.n), 0) / 100 <> 1 THEN
        RETURN format('O operador %s não é supervisor para o servidor: @acto@ por um supervisor ou pelo dono da base de dados (um supervisor novo conta depois do arranque do dono).', upper(btrim(actor)));
    END IF;
END IF;
