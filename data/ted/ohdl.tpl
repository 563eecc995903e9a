Templates of OHDL text design files, offered by the text editor's Templates
commands.  Each template runs from its BEGIN_TEMPLATE line (the rest of the
line is its name) to the END_TEMPLATE line; lines outside templates are
comments like these.

BEGIN_TEMPLATE Subdesign Section
SUBDESIGN __design_name
(
	__input_name : INPUT;
	__output_name : OUTPUT;
)
BEGIN
	__output_name = __input_name;
END;
END_TEMPLATE

BEGIN_TEMPLATE Variable Section
VARIABLE
	__node_name : NODE;
END_TEMPLATE

BEGIN_TEMPLATE Logic Section
BEGIN
	__output_name = __input_name;
END;
END_TEMPLATE

BEGIN_TEMPLATE If Then Statement
	IF __input_name THEN
		__output_name = VCC;
	ELSE
		__output_name = GND;
	END IF;
END_TEMPLATE

BEGIN_TEMPLATE Case Statement
	CASE __input_name IS
		WHEN 0 =>
			__output_name = GND;
		WHEN OTHERS =>
			__output_name = VCC;
	END CASE;
END_TEMPLATE

BEGIN_TEMPLATE Truth Table
	TABLE
		__input_name => __output_name;
		0 => 1;
		1 => 0;
	END TABLE;
END_TEMPLATE

BEGIN_TEMPLATE Defaults Statement
	DEFAULTS
		__output_name = GND;
	END DEFAULTS;
END_TEMPLATE

BEGIN_TEMPLATE Boolean Equation
	__output_name = __input_name & !__input_name # __input_name;
END_TEMPLATE

BEGIN_TEMPLATE Constant Statement
CONSTANT __constant_name = 1;
END_TEMPLATE

BEGIN_TEMPLATE Title Statement
TITLE "__title";
END_TEMPLATE
