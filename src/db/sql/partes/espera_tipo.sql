-- The type's row $1 taken by the unit itself, waited for in steps of a second where another holds it, its
-- holder ended between them once it qualifies (the statements of escritas_tipo.sql's functions); who holds it
-- asked only while some session could qualify.
PERFORM 1 FROM tipodocumento WHERE idtipodoc = $1 FOR NO KEY UPDATE SKIP LOCKED;
IF NOT FOUND AND EXISTS (SELECT 1 FROM tipodocumento WHERE idtipodoc = $1) THEN
            BEGIN
                PERFORM 1 FROM tipodocumento WHERE idtipodoc = $1 FOR NO KEY UPDATE;
            EXCEPTION WHEN lock_not_available THEN
                NULL;
            END;
            LOOP
                PERFORM 1 FROM tipodocumento WHERE idtipodoc = $1 FOR NO KEY UPDATE SKIP LOCKED;
                EXIT WHEN FOUND OR NOT EXISTS (SELECT 1 FROM tipodocumento WHERE idtipodoc = $1);
                IF @esquema@.kv_retentores_possiveis() THEN
                    PERFORM 1 FROM @esquema@.kv_retentores($1);
                END IF;
                BEGIN
                    PERFORM 1 FROM tipodocumento WHERE idtipodoc = $1 FOR NO KEY UPDATE;
                EXCEPTION WHEN lock_not_available THEN
                    NULL;
                END;
            END LOOP;
        END IF;
