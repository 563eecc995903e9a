Templates of VHDL design files, offered by the text editor's Templates
commands.  Each template runs from its BEGIN_TEMPLATE line (the rest of the
line is its name) to the END_TEMPLATE line.

BEGIN_TEMPLATE Entity Declaration
ENTITY __entity_name IS
	PORT
	(
		__input_name : IN STD_LOGIC;
		__output_name : OUT STD_LOGIC
	);
END __entity_name;
END_TEMPLATE

BEGIN_TEMPLATE Architecture Body
ARCHITECTURE __architecture_name OF __entity_name IS
BEGIN
	__output_name <= __input_name;
END __architecture_name;
END_TEMPLATE

BEGIN_TEMPLATE Process Statement
	PROCESS (__signal_name)
	BEGIN
		__statement;
	END PROCESS;
END_TEMPLATE

BEGIN_TEMPLATE If Statement
	IF __condition THEN
		__statement;
	ELSE
		__statement;
	END IF;
END_TEMPLATE

BEGIN_TEMPLATE Case Statement
	CASE __expression IS
		WHEN __choice =>
			__statement;
		WHEN OTHERS =>
			__statement;
	END CASE;
END_TEMPLATE

BEGIN_TEMPLATE Signal Declaration
	SIGNAL __signal_name : STD_LOGIC;
END_TEMPLATE
