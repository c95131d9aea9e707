/* The four fields of a resolution, where a message carries one. */
#ifndef RESOLUTION_FIELDS_H
#define RESOLUTION_FIELDS_H

/*
 * Accessors of payload fields First to First + 3 of the catalogue class
 * Base: horizontal, vertical, qualifier and hertz.  Base's constructors
 * stay as they are.
 */
template <class Base, int First>
class ResolutionFields : public Base
{
public:
	using Base::Base;

	unsigned short GetHorizontal() const { return this->field(First); }
	void SetHorizontal(unsigned short horizontal) { this->setField(First, horizontal); }
	unsigned short GetVertical() const { return this->field(First + 1); }
	void SetVertical(unsigned short vertical) { this->setField(First + 1, vertical); }
	unsigned short GetQualifier() const { return this->field(First + 2); }
	void SetQualifier(unsigned short qualifier) { this->setField(First + 2, qualifier); }
	unsigned short GetHertz() const { return this->field(First + 3); }
	void SetHertz(unsigned short hertz) { this->setField(First + 3, hertz); }
};

#endif
